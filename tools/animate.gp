# animate.gp - the heat moving into the rod, as an animated GIF: one frame
# per row of a profile file, about 20 a second, looping, the last held.
#
#   gnuplot -c tools/animate.gp Zapis.txt rod.gif
#
# Each frame is the rod's profile at one step over fixed axes, with the
# straight line the rod settles to dashed and the starting profile faint
# behind it; 800 x 450 pixels, 5 hundredths of a second each, the last 2 s.
# A file that tools/plot.gp refuses is refused here too, for the same
# reason, with an error status and no picture.

if (ARGC < 2) {
    print sprintf("usage: gnuplot -c %s Zapis.txt rod.gif", ARG0)
    exit status 1
}

# The file is checked by plot.gp, which lies beside this script, in the
# name of this one; the check leaves H, steps, xmax, T1 and T2 set.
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
set title "Heat flowing into a rod from its hot end"
set xlabel "position along the rod, x"
set ylabel "temperature"
set xrange [0 : xmax]
set yrange [T1 : T2]
set key top left
set grid
# The GIF terminal draws no dash patterns: the steady line is drawn in
# pieces instead, left out on every other stretch of 2.5.
steady(x) = int(x / 2.5) % 2 == 0 ? T1 + (T2 - T1) * x / xmax : NaN
set samples 1000
do for [r = 0:steps] {
    if (r == steps) { set termoption delay 200 }   # the last frame stays 2 s
    set label 1 sprintf("step %d of %d", r, steps) at graph 0.5, 0.92 center font "Sans,15"
    plot steady(x) with lines linewidth 2 linecolor "black" title "steady state", \
         profile matrix every :::0::0 using ($1 * H):3 with lines linewidth 2 \
             linecolor "#a8a8c8" title "step 0", \
         profile matrix every :::r::r using ($1 * H):3 with linespoints pointtype 7 \
             pointsize 0.8 linewidth 3 linecolor "#b40426" title "now"
}
unset output
