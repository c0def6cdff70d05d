# Realistic slips in the code, each a fault someone could make: run one at a
# time by mutate.py against the suite that sees it ("default", the README's
# test command; "platforms", the x87 and Windows programs under Wine;
# "release", the downloads). `old` must stand once in `file`. A slip that
# changes what the program does and passes its suite is a missing test;
# T12 changes nothing (the ends of both layers agree).
S = []
def slip(id, file, old, new, what, suite="default"):
    S.append(dict(id=id, file=file, old=old, new=new, what=what, suite=suite))

T = "src/temp.h"
slip("T01", T, "- 2 * mass_j[i]) + mass_j[i + 1])", "- 2 * mass_j[i]) - mass_j[i + 1])", "stencil: a sign")
slip("T02", T, "mass_j_1[i] = ((mass_j[i - 1]", "mass_j_1[i] = ((mass_j_1[i - 1]", "stencil reads the new layer on the left")
slip("T03", T, "for (int i = 1; i <= N - 2; ++i)", "for (int i = 1; i < N - 2; ++i)", "last interior node not updated")
slip("T04", T, "* F + mass_j[i];", "* F;", "the old value not added back")
slip("T05", T, "const double F = (k * J) / ((c * H) * H);", "const double F = (k * J) / (c * H);", "step factor: H once")
slip("T06", T, "const double F = (k * J) / ((c * H) * H);", "const double F = (k * J) / ((c * H) * H) * c * c;", "step factor: c in the numerator")
slip("T07", T, "while (static_cast<double>(t) < J * 100) {", "while (static_cast<double>(t) <= J * 100) {", "one step too many")
slip("T08", T, "t = static_cast<int>(t + J);", "t = t + 1;", "the counter ignores J")
slip("T09", T, """            zapis("Zapis.txt");

            for (int j = 0; j < N; ++j)
                mass_j[j] = mass_j_1[j];""", """            for (int j = 0; j < N; ++j)
                mass_j[j] = mass_j_1[j];

            zapis("Zapis.txt");""", "each layer written after its update: no starting row")
slip("T10", T, """            t = static_cast<int>(t + J);
        }
        zapis("Zapis.txt");""", """            t = static_cast<int>(t + J);
        }""", "no last row")
slip("T11", T, "        mass_j_1[N - 1] = T2;\n", "", "the next layer's right end not set")
slip("T12", T, "            for (int j = 0; j < N; ++j)\n                mass_j[j] = mass_j_1[j];", "            for (int j = 0; j < N - 1; ++j)\n                mass_j[j] = mass_j_1[j];", "copy stops before the right end (equivalent: the ends agree)")
slip("T13", T, 'end = std::copy_n("        ", 8, end);', 'end = std::copy_n("       ", 7, end);', "seven spaces")
slip("T14", T, "        *end++ = '\\n';\n", "", "no line end")
slip("T15", T, "std::ofstream fout(Zapis, std::ios::out | std::ios::app);", "std::ofstream fout(Zapis, std::ios::out);", "each row replaces the file")
slip("T16", T, "    if (N < 2)\n", "    if (N < 1)\n", "N = 1 accepted")
slip("T17", T, "if (N < 0 || static_cast<std::size_t>(N) != layer)", "if (N < 0 || static_cast<std::size_t>(N) > layer)", "layers check one-sided")
slip("T18", T, "nodes >= 0 && nodes < 2147483648.0", "nodes >= 0 && nodes <= 2147483648.0", "countable bound moved by one")
slip("T19", T, "if (!countable || static_cast<int>(nodes) != N)", "if (!countable || nodes != N)", "L / H compared exactly")
slip("T20", T, "    if (layer.front() != T1)\n", "    if (layer.front() < T1)\n", "T1 check one-sided")
slip("T21", T, "    if (layer.back() != T2)\n", "    if (layer.back() < T2)\n", "T2 check one-sided")
slip("T22", T, "if (!(J >= 1 && J <= longest_step && J == std::floor(J)))", "if (!(J >= 1 && J <= longest_step + 1 && J == std::floor(J)))", "J bound moved by one")
slip("T23", T, "if (!(J >= 1 && J <= longest_step && J == std::floor(J)))", "if (!(J >= 1 && J <= longest_step))", "a fractional J accepted")
slip("T24", T, "if (!(F >= 0 && F <= 0.5))", "if (!(F >= 0 && F < 0.5))", "F = 1/2 refused")
slip("T25", T, "if (!(F >= 0 && F <= 0.5))", "if (F < 0 || F > 0.5)", "NaN F accepted")
slip("T26", T, "if (!unknown && length > static_cast<std::uintmax_t>(before))", "if (!unknown)", "the cut made when the file is no longer than before the row")
slip("T27", T, "        std::filesystem::resize_file(file, static_cast<std::uintmax_t>(before), cut);\n", "", "no cut")
slip("T28", T, "explicit RunLength(std::optional<std::streamoff>& of_run) : length(of_run) { length = -1; }", "explicit RunLength(std::optional<std::streamoff>& of_run) : length(of_run) { length = 0; }", "the run's length starting at 0")
slip("T29", T, "~RunLength() { length.reset(); }", "~RunLength() {}", "the run's length not reset when New ends")
slip("T30", T, "if (run_length && before >= 0)", "if (before >= 0)", "the run's length followed by a zapis called alone")
slip("T31", T, "if (before < 0 && fout.is_open()) {", "if (false) {", "the length before the row never found")
slip("T32", T, "const int error = errno;", "const int error = EIO;", "the row's reason lost")
slip("T33", T, 'text += "; cannot cut it back to its whole rows: " + cut.message();', 'text += "; " + cut.message();', "the cut's failure said unclearly")
slip("T34", T, "std::error_code(error != 0 ? error : EIO, std::generic_category())", "std::error_code(error, std::generic_category())", "no EIO for a failure without a reason")
slip("T35", T, "            run_length = before + size;\n", "            run_length = before;\n", "the run's length not advanced")

G = "src/general6.h"
slip("G01", G, "if (rest > half || (rest == half && (digits & 1)))", "if (rest >= half)", "halfway rounds up, not to even")
slip("G02", G, "while (end > e + 1 && d[end - 1] == '0')", "while (end > e + 2 && d[end - 1] == '0')", "one trailing zero kept")
slip("G03", G, "if (!(a >= 100.0 && a < 1e6))", "if (!(a >= 10.0 && a < 1e6))", "the short path taken below 100")
slip("G04", G, "if (digits == 1000000) {", "if (digits > 1000000) {", "the carry into the next power of ten lost")
slip("G05", G, "static constexpr std::uint64_t scale[] = {1000, 100, 10, 1};", "static constexpr std::uint64_t scale[] = {1000, 100, 10, 10};", "a scale wrong for 1e5..1e6")
slip("G06", G, "    if (v < 0)\n        *out++ = '-';\n", "", "no minus sign")

M = "src/main.cpp"
slip("M01", M, "std::ofstream Zapis(\"Zapis.txt\", std::ios::out | std::ios::trunc);", "std::ofstream Zapis(\"Zapis.txt\", std::ios::out | std::ios::app);", "the file not emptied")
slip("M02", M, "        if (!Zapis)\n            throw cannot_write(\"Zapis.txt\", errno);\n", "", "a file that cannot be emptied not reported")
slip("M03", M, "std::signal(SIGXFSZ, SIG_IGN);", "std::signal(SIGXFSZ, SIG_DFL);", "a file-size limit kills the run")
slip("M04", M, "        return 1;\n    }\n    return 0;", "        return 0;\n    }\n    return 0;", "a failure reported as success")
slip("M05", M, 'std::fprintf(stderr, "rodheat: %s\\n", e.what());', 'std::fprintf(stdout, "rodheat: %s\\n", e.what());', "the reason on standard output")
slip("M06", M, "    if (argc > 1) {", "    if (argc > 2) {", "one argument ignored")
slip("M07", M, '"Exit status: 0 when every row is written; 1 when Zapis.txt cannot be\\n"', '"Exit status: 0 when every row is written; 2 when Zapis.txt cannot be\\n"', "--help states a wrong exit status")
slip("M08", M, '"not take.\\n"', '"not take.\\n\\n"', "--help ends with an extra blank line")

C = "src/command_line.h"
slip("C01", C, 'if (std::strcmp(argument, "--help") == 0) {', 'if (std::strncmp(argument, "--help", 6) == 0) {', "--helpme answered as --help")
slip("C02", C, "constexpr int usage_error = 2;", "constexpr int usage_error = 1;", "a refused argument's status 1")
slip("C03", C, "if (argument[0] == '-' && argument[1] != '\\0')", "if (argument[0] == '-')", "a lone - taken as an option")
slip("C04", C, '"%s: %s\\nTry \'%s --help\'.\\n"', '"%s: %s\\n"', "no Try line")
slip("C05", C, 'if (std::strcmp(argument, "--version") == 0) {', 'if (std::strcmp(argument, "--versions") == 0) {', "--version refused")

L = "src/profile_lock.h"
slip("L01", L, "O_WRONLY | O_CREAT | O_CLOEXEC, 0666", "O_WRONLY | O_CLOEXEC, 0666", "the lock's file opened without creating it")
slip("L02", L, "O_WRONLY | O_CREAT | O_CLOEXEC, 0666", "O_WRONLY | O_CREAT | O_CLOEXEC, 0600", "a new Zapis.txt made 0600")
slip("L03", L, "while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {", "while (false) {", "no lock")
slip("L04", L, "while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {", "while (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EINTR) {", "the lock tried, not waited for")
slip("L05", L, "        if (fd >= 0)\n            ::close(fd);", "        (void)fd;", "the lock's descriptor never closed")

V = "tools/verify.cpp"
slip("V01", V, "if (!(off <= half_a_unit(printed) + 1e-9)) {", "if (!(off <= 2 * half_a_unit(printed) + 1e-9)) {", "tolerance doubled")
slip("V02", V, "if (!(off <= half_a_unit(printed) + 1e-9)) {", "if (off > half_a_unit(printed) + 1e-9) {", "NaN passes")
slip("V03", V, "        if (!line.empty() && line.back() == '\\r')\n            line.pop_back();\n", "", "CRLF not taken")
slip("V04", V, "if (rest != value.c_str() + value.size())", "if (rest == value.c_str())", "500x taken as 500")
slip("V05", V, "    if (rows.size() != steps + 1u)", "    if (rows.size() < steps + 1u)", "a row too many passes")
slip("V06", V, '    std::fprintf(stderr, "rodheat_verify: %s\\n", why.c_str());\n    return 1;', '    std::fprintf(stderr, "rodheat_verify: %s\\n", why.c_str());\n    return 0;', "a wrong file passes by its status")
slip("V07", V, "        if (a > 1)\n", "        if (a > 2)\n", "a second file taken")
slip("V08", V, '    const char* file = "Zapis.txt";', '    const char* file = "zapis.txt";', "the default file misnamed")
slip("V09", V, 'std::printf("| %d | %g | %g | %.6f | %.6f |\\n", i,', 'std::printf("| %d | %g | %g | %.5f | %.6f |\\n", i,', "the table's digits")

E = "tools/exact_solution.h"
slip("E01", E, "decay.push_back(1 - 4 * F * s * s);", "decay.push_back(1 - 2 * F * s * s);", "the exact decay wrong")
slip("E02", E, "(n % 2 == 0 ? 1 : -1)", "(n % 2 == 0 ? -1 : 1)", "the heat equation's series sign")

# --- the Windows program, under Wine (the platforms workflow) ---
W = "src/windows_user.h"
slip("W01", "src/main.cpp", "        keep_the_window_for_reading();\n", "", "no Press Enter wait after a failure", "platforms")
slip("W02", W, "for (int c = std::getchar(); c != EOF && c != '\\n';)", "for (int c = std::getchar(); c != '\\n';)", "the wait ignores the end of input", "platforms")
slip("W03", W, "    if (GetConsoleProcessList(processes, 2) != 1\n        || !GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode))\n        return;", "    if (GetConsoleProcessList(processes, 2) != 1)\n        return;\n    (void)mode;", "the console-input check dropped", "platforms")
slip("W04", L, "OPEN_ALWAYS", "OPEN_EXISTING", "the lock's handle opened only for an existing file", "platforms")
slip("W05", L, "        if (file != INVALID_HANDLE_VALUE)\n            CloseHandle(file);", "        (void)file;", "the lock's handle never closed", "platforms")
slip("W06", W, "if (GetConsoleProcessList(processes, 2) != 1", "if (GetConsoleProcessList(processes, 2) < 1", "the console shared with others still waits", "platforms")
slip("W07", W, '        return "the file is read-only";', "        return why.message();", "read-only said as Permission denied", "platforms")
slip("W08", W, "return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? held", "return error == ERROR_LOCK_VIOLATION ? held", "a file held by another program not said", "platforms")
slip("W09", W, "constexpr DWORD profile_lock_offset = 1u << 30;", "constexpr DWORD profile_lock_offset = 0;", "the lock over the rows", "platforms")
slip("W10", C, '        std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "/?") == 0;', '        std::strcmp(argument, "--help") == 0;', "/? not answered", "platforms")
slip("W11", W, '        return "it is a folder in " + folder_of(file) + "; rename or move it";', "        return std::generic_category().message(EISDIR);", "a folder said in Unix's words", "platforms")
slip("W12", "CMakeLists.txt", "  set(RODHEAT_RC_VERSION ${PROJECT_VERSION_MAJOR})", "  set(RODHEAT_RC_VERSION 0)", "the numeric FILEVERSION 0.1.0.0", "platforms")
slip("W13", "src/rodheat.rc.in", "@RODHEAT_RC_MANIFEST@\n", "\n", "no manifest", "platforms")
slip("W14", "CMakeLists.txt", "-Wl,--no-insert-timestamp", "-Wl,--insert-timestamp", "the Windows program's link time kept", "platforms")
slip("W15", "src/main.cpp", '    "See README.txt beside rodheat.exe.\\n";', '    "See README.md beside rodheat.exe.\\n";', "the Windows help names the developers' README", "platforms")

# --- the drawing scripts (the default suite) ---
P = "tools/plot.gp"; A = "tools/animate.gp"
slip("D01", P, "if (ARGC < 2) {", "if (ARGC < 1) {", "plot.gp's usage check off by one")
slip("D02", A, "if (ARGC < 2) {", "if (ARGC < 1) {", "animate.gp's usage check off by one")
slip("D03", P, 'if (strstrt(terminals, "pngcairo") > 0) {', 'if (strstrt(terminals, "pngcairo") == 0) {', "the pngcairo choice inverted")
slip("D04", P, 'do for [n in "0 1 5 10 25 50 100"] {', 'do for [n in "0 1 5 10 25 50 99"] {', "the last profile off by one")
slip("D05", A, "do for [r = 0:steps] {", "do for [r = 0:steps - 1] {", "no frame of the last step")
slip("D06", A, "delay 5 loop 0", "delay 50 loop 0", "the frame delay ten times longer")
slip("D07", A, "    if (r == steps) { set termoption delay 200 }   # the last frame stays 2 s\n", "", "the last frame not held")
slip("D08", A, "profile matrix every :::r::r using", "profile matrix every :::0::0 using", "frames that do not move")
slip("D09", P, '    substr(word(s, 1), 1, 1) eq "#" ? \\\n        found(sprintf("line %d is a comment: a profile file holds numbers alone", rows)) : \\\n', "", "a comment line let through")
slip("D10", P, 'as_rodheat_writes(i) = abs(column(i)) < 1e308 && sprintf("%g", column(i)) eq strcol(i)', "as_rodheat_writes(i) = abs(column(i)) < 1e308", "a number not as rodheat writes it let through")
slip("D11", P, "if (check_only) { exit }", "", "plot.gp's --check-only ignored")
slip("D12", A, "do for [r = 0:steps] {", "do for [r = 1:steps] {", "no frame of the first step")
slip("D13", P, "xmax = (nodes - 1) * H", "xmax = nodes * H", "x running to N H, not (N - 1) H")
slip("D14", P, "set yrange [T1 - room : T2 + room]", "set yrange [T2 + room : T1 - room]", "the temperature axis upside down")
slip("D15", P, "set terminal pngcairo size 1600, 800", "set terminal pngcairo size 1280, 800", "the picture 1280 x 800")
slip("D16", P, "png notruecolor", "png truecolor", "the fallback terminal's picture RGB, not a palette's")
slip("D17", P, 'nodes, %d explicit time steps", nodes, steps)', 'nodes, %d explicit time steps", steps, nodes)', "the title's numbers swapped")
slip("D18", P, "using ($1 * H):2:3 with image", "using 1:2:3 with image", "the left panel's x not scaled by H")
slip("D19", A, 'step = sprintf("step %d of %d", r, steps)', 'step = sprintf("step %d of %d", r + 1, steps)', "the frames' labels off by one")
slip("D20", A, "set yrange [T1 : T2]", "set yrange [0 : T2]", "the animation's y axis from 0")
slip("D21", A, "every :::r::r using ($1 * H):3", "every :::r::r using 1:3", "the frame's profile not scaled by H")
slip("D22", "cmake/drawing.cmake", "  add_dependencies(${target} profile)\n", "", "the drawing targets not running the rod first")
slip("D23", "cmake/drawing.cmake", "tools/${script} Zapis.txt ${picture})", "tools/${script} ${picture} Zapis.txt)", "the drawing targets' arguments swapped")
slip("D24", "cmake/drawing.cmake", 'rodheat_drawing(animation "${rodheat_run_dir}/rod.gif" animate.gp', 'rodheat_drawing(animation "${rodheat_run_dir}/rod.gif" plot.gp', "the animation target writing a PNG into rod.gif")
slip("D25", "cmake/drawing.cmake", "apt-get install gnuplot-nox", "apt-get install gnuplot-x11", "the missing-gnuplot line naming another package")
slip("D26", "CMakeLists.txt", "  set(CMAKE_REQUIRED_LINK_OPTIONS -static)\n", "", "the static-link probe linking dynamically")

# --- the build, the install and the packages ---
slip("K01", "tests/CMakeLists.txt", 'if(rodheat_tests STREQUAL "AUTO")', 'if(rodheat_tests STREQUAL "AUT0")', "AUTO never recognised")
slip("K02", "tests/CMakeLists.txt", '"^(OFF|NO|FALSE|N|0)$"', '"^(OFF|NO|FALSE|0)$"', "N not taken as OFF")
slip("K03", "tests/CMakeLists.txt", "  elseif(rodheat_core_missing)\n", '  elseif(rodheat_core_missing OR rodheat_tests STREQUAL "AUTO")\n', "AUTO building no tests")
slip("K04", "tests/CMakeLists.txt", 'if(rodheat_missing_what AND rodheat_tests STREQUAL "ON")', 'if(rodheat_missing_what AND rodheat_tests STREQUAL "AUTO")', "ON and AUTO swapped in the refusal")
slip("K05", "tests/CMakeLists.txt", "  unset(${setting} CACHE)\n", "", "a setting that stopped the configure kept in the cache")
slip("K06", "CMakeLists.txt", "  target_link_options(rodheat PRIVATE -static)\n", "", "the program no longer static")
slip("K07", "CMakeLists.txt", 'RODHEAT_VERSION="${PROJECT_VERSION}"', 'RODHEAT_VERSION="${PROJECT_VERSION_MAJOR}"', "--version prints 1")
slip("K08", "CMakeLists.txt", "install(FILES tools/plot.gp tools/animate.gp DESTINATION ${CMAKE_INSTALL_DATADIR}/rodheat)", "install(FILES tools/plot.gp DESTINATION ${CMAKE_INSTALL_DATADIR}/rodheat)", "animate.gp not installed", "release")
slip("K09", "packaging/cpack_project.cmake", "set(ENV{TZ} UTC0)\n", "", "the zip's times in the builder's time zone", "release")
slip("K10", "packaging/staged_files.cmake", "file(CHMOD_RECURSE", "message(STATUS", "the staged modes left to the umask", "release")
slip("K11", "cmake/uninstall.cmake", '    file(REMOVE_RECURSE "${folder}") # empty\n', "", "the uninstall leaves the folders", "release")
slip("K12", "CMakeLists.txt", 'string(REPLACE \\"/usr/local/share/rodheat/\\"', 'string(REPLACE \\"/nowhere/\\"', "the manual pages name the default prefix whatever the install", "release")
slip("C01b", C, '    const bool asks_for_help = std::strcmp(argument, "--help") == 0;\n#endif', '    const bool asks_for_help = std::strncmp(argument, "--help", 6) == 0;\n#endif', "--helpme answered as --help (the code as it now stands)")
slip("V11", V, '"Exit status: 0 when the file is right; 1 when it cannot be read or is\\n"', '"Exit status: 0 when the file is right; 2 when it cannot be read or is\\n"', "rodheat_verify's --help states a wrong exit status")
slip("V12", V, '"does not take.\\n"', '"does not take.\\n\\n"', "rodheat_verify's --help with an extra blank line")

SLIPS = S
