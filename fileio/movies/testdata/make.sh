#!/bin/sh
# Makes the small movies of the identification test: six 32 x 24 frames of
# the test source in each container (run here; the files are kept).
set -e
src="-f lavfi -i testsrc=size=32x24:rate=25 -frames:v 6 -an -y -loglevel error"
ffmpeg $src movie.gif
ffmpeg $src -c:v mpeg1video -f vob movie.mpg
ffmpeg $src -c:v libtheora movie.ogv
ffmpeg $src -c:v flv1 movie.flv
ffmpeg $src -c:v wmv2 movie.asf
