#!/usr/bin/env bash
# Lists the functions of the program's interface (app/, platform/, the modules and the entry point) that no code of the
# program refers to, from the objects of a build: every global function an object defines, against every symbol the
# program's objects refer to (calls, addresses taken, tables and vtables), a function's references to itself left out.
# Each one found is put in a group by who refers to it instead:
#   no caller   nothing refers to it (a module's entry, looked up by name, is left out of the list);
#   tests only  only the tests refer to it (tests/, the test model, and the sources of bench/ and fuzz/);
#   test hook   the test hook refers to it: the hook's observation points, which the program exports for it;
#   observation point  only the tests refer to it, and scripts/observation-points.txt names it with the reason the
#               tests need it (a responder, a recorder, a reading of state no header shows, a hook tests set).
#   interface   scripts/interface-functions.txt names it: a function of the program's own interface (a stored
#               record's converter, the vector maths, the drawing layer's calls, ...) that stays whether or not a
#               caller uses it today; it is not a candidate for removal.
# A name the observation list gives which is not (or no longer) a function only the tests refer to is shown as
# stale; a name of the interface list that the program does not define is shown as missing.
# Usage: scripts/uncalled.sh [build folder] (build/relwithdebinfo by default; it must be built, tests and hook with it).
# Functions defined inline or from templates are not counted: every object that uses one carries its own copy.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/relwithdebinfo}
[[ -d $build/CMakeFiles/vornik_app.dir ]] || { echo "no build in $build" >&2; exit 1; }
exec python3 - "$top" "$build" <<'EOF'
import bisect, os, re, subprocess, sys
from concurrent.futures import ProcessPoolExecutor

top, build = sys.argv[1], sys.argv[2]
cm = os.path.join(build, 'CMakeFiles')

def objects(dirs):
    found = []
    for d in dirs:
        for root, _, files in os.walk(os.path.join(cm, d)):
            found += [os.path.join(root, f) for f in files if f.endswith('.o')]
    return sorted(found)

product_dirs = ['vornik_app.dir', 'vornik_platform.dir', 'vornik.dir'] + \
    [d for d in os.listdir(cm) if d in ('vornik_movie.dir', 'vornik_audio.dir', 'vornik_pdf.dir', 'vornik_network.dir',
                                       'vornik_print.dir', 'vornik_uiloader.dir')]
test_dirs = [d for d in os.listdir(cm) if (d.startswith(('test_', 'fuzz_')) or d.endswith('_bench.dir'))
             and d != 'test_engine.dir'] + ['vornik_testmodel.dir']
product, tests, hook = objects(product_dirs), objects(test_dirs), objects(['vornik_testhook.dir'])
if not tests or not hook:
    sys.exit('the tests and the test hook must be built in ' + build)

def read(obj):
    """The object's global functions, and the symbols it refers to from outside the referring function itself."""
    out = subprocess.run(['readelf', '-SsrW', obj], capture_output=True, text=True, check=True).stdout
    sections, funcs, defined, relocs = {}, {}, set(), []
    mode, target = None, None
    for line in out.splitlines():
        if mode == 'skip' and not line.startswith(('Relocation section', 'Symbol table')):
            continue
        if line.startswith('Section Headers:'):
            mode = 'sections'; continue
        if line.startswith('Symbol table'):
            mode = 'symbols'; continue
        m = re.match(r"Relocation section '([^']+)'", line)
        if m:
            name = m.group(1)
            mode = 'skip' if name.startswith(('.rela.debug', '.rela.eh_frame', '.rela.gnu')) else 'relocs'
            target = name[len('.rela'):] if name.startswith('.rela') else name[len('.rel'):]
            continue
        f = line.split()
        if mode == 'sections':
            m = re.match(r'\s*\[\s*(\d+)\]\s+(\S+)', line)
            if m: sections[m.group(1)] = m.group(2)
        elif mode == 'symbols' and len(f) >= 8 and f[0].endswith(':') and f[0] != 'Num:':
            value, size, kind, bind, ndx, name = int(f[1], 16), int(f[2], 0), f[3], f[4], f[6], f[7]
            if kind != 'FUNC' or ndx == 'UND': continue
            funcs.setdefault(sections.get(ndx), []).append((value, value + size, name))
            if bind == 'GLOBAL': defined.add(name)
        elif mode == 'relocs' and len(f) >= 5 and re.match(r'^[0-9a-f]+$', f[0]):
            if not f[4].startswith('.'): relocs.append((target, int(f[0], 16), f[4]))
    for spans in funcs.values(): spans.sort()
    starts = {sec: [lo for lo, _, _ in spans] for sec, spans in funcs.items()}
    def user(sec, offset):
        # The function whose code holds this reference, if any.
        i = bisect.bisect_right(starts.get(sec, []), offset) - 1
        return funcs[sec][i][2] if i >= 0 and offset < funcs[sec][i][1] else None
    refs = set()
    for sec, offset, name in relocs:
        by = user(sec, offset)
        if by is None or demangle_key(by) != demangle_key(name): refs.add(name)
    return defined, refs

def demangle_key(name):
    # A constructor's or destructor's variants (complete, base, deleting) are one function of the source.
    return re.sub(r'([CD])[0-5](E|I)', r'\1*\2', name)

with ProcessPoolExecutor(8) as pool:
    prod = list(pool.map(read, product))
    test_refs = set().union(*(r for _, r in pool.map(read, tests)))
    hook_refs = set().union(*(r for _, r in pool.map(read, hook)))

where, prod_refs = {}, set()
for obj, (defined, refs) in zip(product, prod):
    src = os.path.relpath(obj, cm).split('.dir/', 1)[1][:-len('.o')]
    for name in defined: where[name] = src
    prod_refs |= refs

def refers(refs):
    keys = {demangle_key(r) for r in refs}
    return lambda name: demangle_key(name) in keys

by_product, by_tests, by_hook = refers(prod_refs), refers(test_refs), refers(hook_refs)
entries = {'vornik_movie_module', 'vornik_audio_module', 'vornik_pdf_module', 'vornik_network_module',
           'vornik_print_module', 'vornik_uiloader_module'}
uncalled = sorted(n for n in where if not by_product(n) and n != 'main' and not n.endswith('_module')
                  and n not in entries)

demangled = subprocess.run(['c++filt'], input='\n'.join(uncalled), capture_output=True, text=True,
                           check=True).stdout.splitlines()
plain = dict(zip(uncalled, demangled))

# The benchmarks and fuzz targets are not in every build: their objects are read when they are built, and their
# sources are searched for the function's name.
others = ''
for d in ('bench', 'fuzz'):
    for root, _, files in os.walk(os.path.join(top, d)):
        for f in files:
            if f.endswith(('.cpp', '.h', '.cc')):
                others += open(os.path.join(root, f), errors='replace').read()
def short(name):
    base = re.sub(r'\(.*$', '', plain[name])
    base = re.sub(r'<[^<>]*>|\[abi:[^]]*\]', '', base)
    return base.split('::')[-1] if '::' in base else base
def in_others(name):
    # A use of the name, not the standard library's namesake (std::remove, std::filesystem::remove).
    return re.search(r'(?<!std::)(?<!filesystem::)\b' + re.escape(short(name)) + r'\b', others) is not None

def qualified(name):
    # The function's name without its parameters: "plat::MovieWriter::SoundSkipped".
    return re.sub(r'\[abi:[^]]*\]', '', plain[name].split('(', 1)[0])

points = {}
with open(os.path.join(top, 'scripts', 'observation-points.txt')) as f:
    for line in f:
        if line.strip() and not line.startswith('#'):
            points[line.split('\t', 1)[0].strip()] = False

interface = {}
with open(os.path.join(top, 'scripts', 'interface-functions.txt')) as f:
    for line in f:
        if line.strip() and not line.startswith('#'):
            interface[line.split('\t', 1)[0].strip()] = False
# Every function the program defines, by its plain name, for the names of the interface list it lacks.
everything = sorted(where)
defined_short = {re.sub(r'<[^<>]*>|\[abi:[^]]*\]', '', d.split('(', 1)[0]).split('::')[-1]
                 for d in subprocess.run(['c++filt'], input='\n'.join(everything), capture_output=True, text=True,
                                         check=True).stdout.splitlines()}

groups = {'no caller': [], 'tests only': [], 'test hook': [], 'observation point': [], 'interface': []}
seen = set()
for n in uncalled:
    key = demangle_key(n)
    if key in seen: continue
    seen.add(key)
    group = 'test hook' if by_hook(n) else 'tests only' if by_tests(n) or in_others(n) else 'no caller'
    if group == 'tests only' and qualified(n) in points:
        group, points[qualified(n)] = 'observation point', True
    elif group != 'test hook' and short(n) in interface:
        group = 'interface'
    groups[group].append((where[n], plain[n]))
groups['stale in observation-points.txt'] = [('', name) for name, found in points.items() if not found]
groups['missing from the program (interface-functions.txt)'] = [('', name) for name in interface
                                                                 if name not in defined_short]

for group, items in groups.items():
    if group.startswith(('stale', 'missing')) and not items: continue
    print(f'== {group}: {len(items)}')
    for src, name in sorted(items):
        print(f'{src}\t{name}' if src else name)
EOF
