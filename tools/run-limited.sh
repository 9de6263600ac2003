#!/usr/bin/env bash
# Runs a command in a process group of its own and ends the whole group should it outlive the
# given seconds: SIGTERM, then SIGKILL ten seconds later, and status 124. Otherwise the status is
# the command's (128 + the signal's number when a signal ended it). macOS has no timeout command;
# perl is on every system the project builds on.
# Usage: run-limited.sh SECONDS COMMAND [ARGUMENT...]
set -u
[[ $# -ge 2 && $1 =~ ^[0-9]+$ ]] || { echo "usage: run-limited.sh SECONDS COMMAND [ARGUMENT...]" >&2; exit 2; }
exec perl -e '
    my $limit = shift;
    my $pid = fork() // die "fork: $!";
    if ($pid == 0) { setpgrp(0, 0); exec { $ARGV[0] } @ARGV or exit 127; }
    setpgrp($pid, $pid);
    $SIG{ALRM} = sub { kill "TERM", -$pid; sleep 10; kill "KILL", -$pid; waitpid($pid, 0); exit 124 };
    alarm $limit;
    waitpid($pid, 0);
    exit($? & 127 ? 128 + ($? & 127) : $? >> 8);
' "$@"
