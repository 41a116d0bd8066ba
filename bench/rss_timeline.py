#!/usr/bin/env python3
"""The resident memory of documents_open_bench's child run (the one that opens a document once after start-up,
for BM_OpenPeakMemory) read every half millisecond from /proc, printed every 25 ms from the child's start, with its
highest. Usage: bench/rss_timeline.py <the bench's command, with a filter naming one OpenPeakMemory case>."""
import os
import subprocess
import sys
import time


def child_pid():
    for d in os.listdir('/proc'):
        if not d.isdigit():
            continue
        try:
            with open(f'/proc/{d}/cmdline', 'rb') as f:
                words = f.read().split(b'\0')
        except OSError:
            continue
        if b'--peak' in words or b'--peak-over' in words:
            return d
    return None


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    bench = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    child, samples, start = None, [], 0.0
    while bench.poll() is None:
        if child is None:
            child = child_pid()
            start = time.monotonic()
        else:
            try:
                with open(f'/proc/{child}/statm') as f:
                    pages = int(f.read().split()[1])
                samples.append((time.monotonic() - start, pages * os.sysconf('SC_PAGE_SIZE') / 1e6))
            except OSError:
                break  # the child has ended
        time.sleep(0.0005)
    bench.wait()
    if not samples:
        sys.exit('no child run was seen')
    shown = -1
    for t, mb in samples:
        if int(t * 40) != shown:
            shown = int(t * 40)
            print(f'{t * 1000:8.1f} ms {mb:7.1f} MB')
    print(f'highest {max(mb for _, mb in samples):.1f} MB')


if __name__ == '__main__':
    main()
