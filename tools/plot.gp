# plot.gp - the heat spreading into the rod, from a profile file.
#
#   gnuplot -c plot.gp Zapis.txt rod.png
#
# (with the path to this script where it is not in the folder you are in).
# Left: the temperature over position and time step. Right: the profiles at
# steps 0, 1, 5, 10, 25, 50 and 100 (those the file holds), against the
# straight line the rod settles to. The picture is 1600 x 800 pixels, drawn
# with gnuplot's pngcairo terminal, or where it has no cairo with its png
# terminal and a palette of 256 colours, as gnuplot 5 draws it and gnuplot
# 6 does if asked.
#
# A file that is not a profile as rodheat writes it is refused with the
# reason, an error status and no picture: missing, empty, ragged, broken by
# a blank line or a comment line, a single row, a value that is not a
# number as rodheat writes them ("%g": 500, 538.4, 500.032; not 500.0, 1e3
# or 500,8), or one value throughout.
#
#   gnuplot -c plot.gp Zapis.txt --check-only [NAME]
#
# only checks the file, and draws nothing; a refusal then names NAME for the
# script. animate.gp, the animation, checks its file so where it lies beside
# this script, and gives its own name.
#
# Two settings, given before the script, tell what is drawn (the tests use
# them):
#
#   gnuplot -e "report = 1" -c plot.gp Zapis.txt rod.png
#
# also prints on standard output the title and what each panel shows, as
# gnuplot drew it: each axis's range from its left or lower end to the
# other, the range the data took on it and its label; the key; the steady
# line's temperatures at the ends; and where the plot lies in the picture,
# in pixels; and
#
#   gnuplot -e "terminals = 'png'" -c plot.gp Zapis.txt rod.png
#
# chooses the terminal from that list in place of this gnuplot's own, as a
# gnuplot without cairo would.

if (ARGC < 2) {
    print sprintf("usage: gnuplot -c %s Zapis.txt rod.png", ARG0)
    exit status 1
}
profile = ARG1
check_only = ARG2 eq "--check-only"
# The script is named in its refusals as the user called it, folder aside.
me = ARG0
do for [i = 1:strlen(ARG0)] {
    if (ARG0[i:i] eq "/" || ARG0[i:i] eq "\\") { me = ARG0[i + 1:] }
}
if (check_only && ARGC >= 3) { me = ARG3 }
H = 5.0   # space step: node i sits at x = i * H

# Every check is made before anything is drawn, so that a refusal leaves no
# picture. gnuplot would take a "#" line for a comment and skip it.
set datafile commentschars ""
refuse(why) = sprintf("%s: %s: %s", me, profile, why)
fault = ""
found(why) = (fault = why, 0)

# The lines as they stand, each read whole: a blank line ends gnuplot's
# block, which the next row's block number tells.
rows = 0
nodes = 0
line_is_a_row(s) = (rows = rows + 1, fault ne "" ? 0 : \
    column(-1) + column(-2) > 0 ? \
        found(sprintf("a blank line among the rows, at line %d", rows)) : \
    substr(word(s, 1), 1, 1) eq "#" ? \
        found(sprintf("line %d is a comment: a profile file holds numbers alone", rows)) : \
    rows == 1 ? (nodes = words(s), 0) : \
    words(s) != nodes ? \
        found(sprintf("line %d holds %d values where line 1 holds %d: rows of different lengths", \
                      rows, words(s), nodes)) : 0)
set datafile separator "\n"
stats profile using (line_is_a_row(strcol(1))) nooutput
if (rows == 0) { fault = "no rows: the file is missing, unreadable or empty" }
if (fault eq "" && rows == 1) {
    fault = "one row alone: a profile file holds a row per time step, two at least"
}
if (fault eq "" && nodes < 2) {
    fault = "line 1 holds one value: a row holds a value per node, two at least"
}
if (fault ne "") {
    print refuse(fault)
    exit status 1
}

# Each value as gnuplot reads it, and written back as rodheat writes it
# (six significant digits, as "%g" does) must be the same text. A value that
# gnuplot cannot read is NaN, which is not below 1e308; nor is infinity.
bad_line = 0
bad_value = 0
as_rodheat_writes(i) = abs(column(i)) < 1e308 && sprintf("%g", column(i)) eq strcol(i)
first_bad(i) = bad_value == 0 && !as_rodheat_writes(i) ? (bad_value = i, 0) : 0
set datafile separator whitespace
stats profile using (bad_line > 0 ? 0 : \
    ((sum [i = 1:nodes] first_bad(i)), bad_value > 0 ? (bad_line = column(0) + 1) : 0, 0)) nooutput
if (bad_line > 0) {
    # The value's text from its line read whole: gnuplot may not find it
    # among the columns it splits a line into.
    set datafile separator "\n"
    stats profile every ::bad_line - 1::bad_line - 1 \
        using (bad_text = word(strcol(1), bad_value), 0) nooutput
    print refuse(sprintf("line %d, value %d, \"%s\", is not a number as rodheat writes them", \
                         bad_line, bad_value, bad_text))
    exit status 1
}
set datafile separator whitespace
set datafile commentschars

steps = rows - 1
xmax = (nodes - 1) * H
stats profile matrix nooutput
T1 = STATS_min
T2 = STATS_max
# The colours and the axis run from the coldest value to the hottest, which
# gnuplot cannot draw as a range when they are one.
if (T1 == T2) {
    print refuse(sprintf("every value is %g: no temperatures to tell apart", T1))
    exit status 1
}

# The report: what gnuplot drew on an axis ("X", "Y") from its left or
# lower end to the other, and the range the data took on it; and where the
# plot lies in the picture, in pixels from its bottom left corner.
ends(of) = sprintf("%g %g", value("GPVAL_" . of . "MIN"), value("GPVAL_" . of . "MAX"))
drawn(axis) = ends(axis . "_") . ", data " . ends("DATA_" . axis . "_")
placed(panel) = "pixels: " . ends("TERM_X") . ", " . ends("TERM_Y")

# animate.gp checks the file with this script, and draws it itself.
if (check_only) { exit }

picture = ARG2
if (!exists("terminals")) { terminals = GPVAL_TERMINALS }
if (strstrt(terminals, "pngcairo") > 0) {
    set terminal pngcairo size 1600, 800 enhanced font "Sans,12"
} else {
    set terminal png notruecolor size 1600, 800 font "Sans,12"
}
set output picture
heading = sprintf("Heat flowing into a rod: %d nodes, %d explicit time steps", nodes, steps)
set multiplot title heading
set tmargin at screen 0.9
set bmargin at screen 0.1

if (exists("report")) { set print "-"; print "title: " . heading; set print }

# Temperature over position and time: each value a cell H wide and a step
# high, centred on its node and its step.
panel = "Temperature"
along = "position along the rod, x"
over = "time step"
temperature = "temperature"
set title panel
set lmargin at screen 0.06
set rmargin at screen 0.4
set xlabel along
set ylabel over
set cblabel temperature
set xrange [-H / 2 : xmax + H / 2]
set yrange [-0.5 : steps + 0.5]
set palette defined (0 "#0b1d51", 1 "#3b4cc0", 2 "#b40426", 3 "#f7b84b", 4 "#fff7d6")
set cbrange [T1 : T2]
set colorbox
set tics out
plot profile matrix using ($1 * H):2:3 with image notitle
if (exists("report")) {
    set print "-"
    print "panel: " . panel
    print "x: " . drawn("X") . ": " . along
    print "y: " . drawn("Y") . ": " . over
    print sprintf("colours: %g %g: %s", GPVAL_CB_MIN, GPVAL_CB_MAX, temperature)
    print placed(panel)
    set print
}

# Profiles at a few steps, and the steady line between the fixed ends.
panel = "Profiles"
set title panel
set lmargin at screen 0.58
set rmargin at screen 0.97
set ylabel temperature
set xrange [0 : xmax]
room = (T2 - T1) / 50   # a little room below and above: 10 for a run's 500..1000
set yrange [T1 - room : T2 + room]
set key top left
set grid
unset colorbox
marks = ""
keys = ""
key(n) = sprintf("step %s", n)
settled = "steady state"
# The straight line between the ends' temperatures, which the rod settles to.
steady(x) = T1 + (T2 - T1) * x / xmax
do for [n in "0 1 5 10 25 50 100"] {
    if (int(n) <= steps) { marks = marks . " " . n; keys = keys . key(n) . ", " }
}
plot for [n in marks] profile matrix every :::int(n)::int(n) using ($1 * H):3 \
         with linespoints pointtype 7 pointsize 0.7 linewidth 2 title key(n), \
     steady(x) with lines dashtype 2 linewidth 2 linecolor "black" title settled
if (exists("report")) {
    set print "-"
    print "panel: " . panel
    print "x: " . drawn("X") . ": " . along
    print "y: " . drawn("Y") . ": " . temperature
    print "keys: " . keys . settled
    print sprintf("steady: %g %g", steady(0), steady(xmax))
    print placed(panel)
    set print
}

unset multiplot
set output
