# animate.gp - the heat moving into the rod, as an animated GIF: one frame
# per row of a profile file, about 20 a second, looping, the last held.
#
#   gnuplot -c animate.gp Zapis.txt rod.gif
#
# (with the path to this script where it is not in the folder you are in).
#
# Each frame is the rod's profile at one step over fixed axes, with the
# straight line the rod settles to dashed and the starting profile faint
# behind it; 800 x 450 pixels, 5 hundredths of a second each, the last 2 s.
# A file that plot.gp refuses is refused here too, for the same reason,
# with an error status and no picture: this script needs plot.gp beside it.
#
#   gnuplot -e "report = 1" -c animate.gp Zapis.txt rod.gif
#
# also prints on standard output each frame's label and, after the last,
# what the frames show as gnuplot drew them (as plot.gp's report does).

if (ARGC < 2) {
    print sprintf("usage: gnuplot -c %s Zapis.txt rod.gif", ARG0)
    exit status 1
}

# The file is checked by plot.gp, which lies beside this script, in the
# name of this one; the check leaves H, steps, xmax, T1 and T2 set, and
# drawn() and placed() for the report.
here = ""
do for [i = 1:strlen(ARG0)] {
    if (ARG0[i:i] eq "/" || ARG0[i:i] eq "\\") { here = ARG0[1:i] }
}
checker = here . "plot.gp"
myself = ARG0[strlen(here) + 1:]
profile = ARG1
call checker profile "--check-only" myself
picture = ARG2

set terminal gif animate delay 5 loop 0 size 800, 450 font "Sans,11"
set output picture
heading = "Heat flowing into a rod from its hot end"
along = "position along the rod, x"
temperature = "temperature"
# The key: the line the rod settles to, its start, and the frame's step.
settled = "steady state"
start = "step 0"
now = "now"
set title heading
set xlabel along
set ylabel temperature
set xrange [0 : xmax]
set yrange [T1 : T2]
set key top left
set grid
# The GIF terminal draws no dash patterns: the steady line is drawn in
# pieces instead, left out on every other stretch of 2.5.
steady(x) = int(x / 2.5) % 2 == 0 ? T1 + (T2 - T1) * x / xmax : NaN
set samples 1000
if (exists("report")) { set print "-"; print "title: " . heading; set print }
do for [r = 0:steps] {
    if (r == steps) { set termoption delay 200 }   # the last frame stays 2 s
    step = sprintf("step %d of %d", r, steps)
    set label 1 step at graph 0.5, 0.92 center font "Sans,15"
    plot steady(x) with lines linewidth 2 linecolor "black" title settled, \
         profile matrix every :::0::0 using ($1 * H):3 with lines linewidth 2 \
             linecolor "#a8a8c8" title start, \
         profile matrix every :::r::r using ($1 * H):3 with linespoints pointtype 7 \
             pointsize 0.8 linewidth 3 linecolor "#b40426" title now
    if (exists("report")) { set print "-"; print "frame: " . step; set print }
}
if (exists("report")) {
    set print "-"
    print "x: " . drawn("X") . ": " . along
    print "y: " . drawn("Y") . ": " . temperature
    print "keys: " . settled . ", " . start . ", " . now
    print sprintf("steady: %g %g", steady(0), steady(xmax))
    print placed("frames")
    set print
}
unset output
