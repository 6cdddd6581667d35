#!/usr/bin/env bash
# The thumbnail on an output at scale 2 (see thumbnail.sh).
THUMB_SCALE=2 exec bash "$(dirname "$0")/thumbnail.sh"
