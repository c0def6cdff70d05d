// double_click - starts a program as a double-click in Explorer does: in a
// console window of its own, in the current folder. For the Windows tests
// run under Wine, it follows the program (and the programs it starts) as a
// debugger does, and says what they do, a line each on standard output:
//
//   reads NAME FROM one of them, NAME.exe, calls ReadFile: FROM is console
//                   (its window), pipe or file
//   window: ROW     at the program's first read of its console, before its
//                   "reads" line: "N columns", the window's width, then
//                   each row the window shows, to the cursor's
//   ended N         the program has ended, with exit status N
//
//   double_click PROGRAM.exe [ARGUMENT...]
//   double_click --input-pipe [--output FILE] PROGRAM.exe [ARGUMENT...]
//
// With --input-pipe the window is still the program's own, and so are its
// standard output and error, but its standard input is a pipe that this
// holds open until the program reads it (and then lets go, so that a
// program that waits there still ends). With --output too, its standard
// output and error go to FILE.
//
// A test can wait for these lines: a program that waits for a key has
// called ReadFile before it waits, and one that ends without a read never
// called it. Exits with the program's status, or 125 when it cannot start
// or follow it.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// A command line that hands every argument over as it is.
std::string command_line(char** arguments)
{
    std::string line;
    for (char** a = arguments; *a != nullptr; ++a) {
        line += line.empty() ? "\"" : " \"";
        line += *a;
        line += "\"";
    }
    return line;
}

// The rows of the window of the console the process pid has, to the
// cursor's, each without the spaces at its end, after a line with the
// window's width in columns. This process joins that console only while it
// reads it.
void say_window_of(DWORD pid)
{
    FreeConsole();
    if (!AttachConsole(pid))
        return;
    const HANDLE screen =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    std::vector<std::string> rows;
    if (screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, &info)) {
        rows.push_back(std::to_string(info.dwSize.X) + " columns");
        for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
            std::string row(static_cast<std::size_t>(info.dwSize.X), ' ');
            DWORD read = 0;
            ReadConsoleOutputCharacterA(screen, &row[0], static_cast<DWORD>(row.size()),
                                        COORD{0, y}, &read);
            row.resize(read);
            row.erase(row.find_last_not_of(' ') + 1);
            rows.push_back(row);
        }
    }
    if (screen != INVALID_HANDLE_VALUE)
        CloseHandle(screen);
    FreeConsole();
    for (const std::string& row : rows)
        say("window: " + row);
}

// What a handle of a process reads from.
std::string kind_of(HANDLE process, HANDLE handle)
{
    HANDLE own = nullptr;
    if (!DuplicateHandle(process, handle, GetCurrentProcess(), &own, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return "?";
    const DWORD type = GetFileType(own);
    CloseHandle(own);
    return type == FILE_TYPE_CHAR ? "console" : type == FILE_TYPE_PIPE ? "pipe" : "file";
}

// A process followed: the first byte of its ReadFile, where a breakpoint
// stands once the process has loaded its libraries.
struct Followed {
    HANDLE process = nullptr;
    std::string name; // its file's name, "rodheat.exe"
    BYTE first_byte = 0;
    bool armed = false;
};

std::string name_of(HANDLE process)
{
    char path[MAX_PATH];
    DWORD length = MAX_PATH;
    if (!QueryFullProcessImageNameA(process, 0, path, &length))
        return "?";
    const std::string file(path, length);
    return file.substr(file.find_last_of("\\/") + 1);
}

constexpr BYTE breakpoint = 0xCC; // int3

bool put_byte(HANDLE process, void* at, BYTE byte)
{
    SIZE_T written = 0;
    const bool put = WriteProcessMemory(process, at, &byte, 1, &written) && written == 1;
    FlushInstructionCache(process, at, 1);
    return put;
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    bool input_pipe = false;
    const char* output = nullptr;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--input-pipe") == 0)
            input_pipe = true;
        else if (std::strcmp(argv[first], "--output") == 0 && input_pipe && first + 1 < argc)
            output = argv[++first];
        else
            break;
    }
    if (argc <= first)
        return 125;

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    HANDLE input_end = nullptr; // this end of the pipe, held open until the program reads it
    BOOL inherit = FALSE;
    if (input_pipe) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE program_end = nullptr;
        if (!CreatePipe(&program_end, &input_end, &inherited, 0)
            || !SetHandleInformation(input_end, HANDLE_FLAG_INHERIT, 0))
            return 125;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = program_end;
        // A handle left null is the new console's: without a file, the
        // program writes to its window.
        if (output != nullptr) {
            const HANDLE file = CreateFileA(output, GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE)
                return 125;
            startup.hStdOutput = file;
            startup.hStdError = file;
        }
        inherit = TRUE;
    }

    std::string line = command_line(argv + first);
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, inherit,
                        CREATE_NEW_CONSOLE | DEBUG_PROCESS, nullptr, nullptr, &startup, &started))
        return 125;
    if (input_pipe)
        CloseHandle(startup.hStdInput);
    if (output != nullptr)
        CloseHandle(startup.hStdOutput);
    // Should this end first, the programs go on by themselves.
    DebugSetProcessKillOnExit(FALSE);

    // Every process maps the system's libraries at the same place, so
    // ReadFile is where it is in this one.
    const auto read_file =
        reinterpret_cast<BYTE*>(GetProcAddress(GetModuleHandleA("kernelbase.dll"), "ReadFile"));
    if (read_file == nullptr)
        return 125;

    std::map<DWORD, Followed> followed;
    DWORD stepping = 0;         // the thread that steps over ReadFile's first byte
    bool window_said = false;   // at the program's first read of its console
    bool window_to_say = false; // once the program goes on into that read
    std::string reading;        // the line for the read under way
    for (;;) {
        DEBUG_EVENT event{};
        if (!WaitForDebugEvent(&event, INFINITE))
            return 125;
        DWORD go_on = DBG_CONTINUE;
        Followed& process = followed[event.dwProcessId];
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            process.process = event.u.CreateProcessInfo.hProcess;
            process.name = name_of(process.process);
            if (event.u.CreateProcessInfo.hFile != nullptr)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile != nullptr)
                CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXCEPTION_DEBUG_EVENT: {
            const EXCEPTION_RECORD& exception = event.u.Exception.ExceptionRecord;
            if (exception.ExceptionCode == EXCEPTION_BREAKPOINT && !process.armed) {
                // The process's first breakpoint, once its libraries are in.
                SIZE_T read = 0;
                if (!ReadProcessMemory(process.process, read_file, &process.first_byte, 1, &read)
                    || !put_byte(process.process, read_file, breakpoint))
                    return 125;
                process.armed = true;
            } else if (exception.ExceptionCode == EXCEPTION_BREAKPOINT
                       && exception.ExceptionAddress == read_file) {
                // ReadFile runs from its first byte again, one instruction
                // at a time, and the breakpoint is put back after it.
                put_byte(process.process, read_file, process.first_byte);
                const HANDLE thread =
                    OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, event.dwThreadId);
                CONTEXT context{};
                context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
                if (thread == nullptr || !GetThreadContext(thread, &context))
                    return 125;
#ifdef _WIN64
                const auto handle = reinterpret_cast<HANDLE>(context.Rcx);
                context.Rip -= 1;
#else
                // The file, ReadFile's first argument, above the return address.
                HANDLE handle = nullptr;
                SIZE_T got = 0;
                ReadProcessMemory(process.process, reinterpret_cast<void*>(context.Esp + 4),
                                  &handle, sizeof handle, &got);
                context.Eip -= 1;
#endif
                context.EFlags |= 0x100; // the trap flag: one instruction, then a single step
                SetThreadContext(thread, &context);
                CloseHandle(thread);

                const std::string from = kind_of(process.process, handle);
                reading = "reads " + process.name + " " + from;
                window_to_say =
                    !window_said && from == "console" && event.dwProcessId == started.dwProcessId;
                window_said = window_said || window_to_say;
                if (!window_to_say)
                    say(reading);
                if (input_end != nullptr && from == "pipe") {
                    CloseHandle(input_end);
                    input_end = nullptr;
                }
                stepping = event.dwThreadId;
            } else if (exception.ExceptionCode == EXCEPTION_SINGLE_STEP
                       && event.dwThreadId == stepping) {
                put_byte(process.process, read_file, breakpoint);
                stepping = 0;
                if (window_to_say) {
                    // Read with the program under way, in its read: Wine
                    // does not join a console while its program is stopped.
                    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
                    say_window_of(started.dwProcessId);
                    say(reading); // after the window, so that it is there once this is
                    window_to_say = false;
                    continue;
                }
            } else if (exception.ExceptionCode != EXCEPTION_BREAKPOINT) {
                go_on = DBG_EXCEPTION_NOT_HANDLED; // the program's own, for it to handle
            }
            break;
        }
        case EXIT_PROCESS_DEBUG_EVENT:
            if (event.dwProcessId == started.dwProcessId) {
                say("ended " + std::to_string(event.u.ExitProcess.dwExitCode));
                ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
                return static_cast<int>(event.u.ExitProcess.dwExitCode);
            }
            followed.erase(event.dwProcessId);
            break;
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, go_on);
    }
}
