# plot.gp - the heat spreading into the rod, from a profile file.
#
#   gnuplot -c tools/plot.gp Zapis.txt rod.png
#
# Refuses, with an error status and no picture, a file that is missing,
# empty, ragged, broken by a blank line, a single row, or not numbers as
# rodheat writes them.
# Left: the temperature over position and time step. Right: the profiles at
# a few steps, against the straight line the rod settles to.

if (ARGC < 2) exit error "usage: gnuplot -c tools/plot.gp Zapis.txt rod.png"
profile = ARG1
picture = ARG2
H = 5.0   # space step: node i sits at x = i * H

# The file must be a full table, every value written as rodheat writes it
# (six significant digits, as "%g" does): anything else is not a profile.
stats profile matrix nooutput
if (!exists("STATS_size_x")) exit error sprintf("%s: cannot read the profile file", profile)
nodes = STATS_size_x
rows = STATS_size_y
if (nodes < 2 || rows < 2) exit error sprintf("%s: not a table of layers", profile)
stats profile using 1 nooutput
if (STATS_blank > 0) exit error sprintf("%s: a blank line among the rows", profile)
do for [i = 1:nodes] {
    stats profile using (sprintf("%g", column(i)) eq strcol(i) ? column(i) : 1/0) nooutput
    if (STATS_records != rows || STATS_invalid > 0) {
        exit error sprintf("%s: column %d is not %d values as rodheat writes them", profile, i, rows)
    }
}
steps = rows - 1
xmax = (nodes - 1) * H
stats profile matrix nooutput
T1 = STATS_min
T2 = STATS_max

# tools/animate.gp checks the file with this script, and draws it itself.
if (ARGC >= 3 && ARG3 eq "--check-only") { exit }

if (strstrt(GPVAL_TERMINALS, "pngcairo") > 0) {
    set terminal pngcairo size 1600, 800 enhanced font "Sans,12"
} else {
    set terminal png size 1600, 800 font "Sans,12"
}
set output picture
set multiplot title sprintf("Heat flowing into a rod: %d nodes, %d explicit time steps", nodes, steps)
set tmargin at screen 0.9
set bmargin at screen 0.1

# Temperature over position and time.
set title "Temperature"
set lmargin at screen 0.06
set rmargin at screen 0.4
set xlabel "position along the rod, x"
set ylabel "time step"
set cblabel "temperature"
set xrange [-H / 2 : xmax + H / 2]
set yrange [-0.5 : steps + 0.5]
set palette defined (0 "#0b1d51", 1 "#3b4cc0", 2 "#b40426", 3 "#f7b84b", 4 "#fff7d6")
set cbrange [T1 : T2]
set colorbox
set tics out
plot profile matrix using ($1 * H):2:3 with image notitle

# Profiles at a few steps, and the steady line between the fixed ends.
set title "Profiles"
set lmargin at screen 0.58
set rmargin at screen 0.97
set ylabel "temperature"
set xrange [0 : xmax]
set yrange [T1 - 10 : T2 + 10]
set key top left
set grid
unset colorbox
marks = "0 1 5 10 25 50 100"
plot for [n in marks] profile matrix every :::int(n)::int(n) using ($1 * H):3 \
         with linespoints pointtype 7 pointsize 0.7 linewidth 2 title sprintf("step %s", n), \
     T1 + (T2 - T1) * x / xmax with lines dashtype 2 linewidth 2 linecolor "black" title "steady state"

unset multiplot
set output
