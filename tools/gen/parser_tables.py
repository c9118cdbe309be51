#!/usr/bin/env python3
"""Builds the compiler's token and parser-state tables (a C++ include file)
from the language reference text given on the command line."""
import re, sys

src = open(sys.argv[1], encoding='utf-8').read()
lines = src.split('\n')

# Token table: the line that lists "1 `!1`; 2 `!2`; ...".
tokline = next(l for l in lines if l.startswith('1 `!1`; 2 `!2`;'))
toks = {}
for m in re.finditer(r'(\d+) `([^`]+)`', tokline):
    toks[int(m.group(1))] = m.group(2)
assert len(toks) == 363, len(toks)
for t in (294, 298, 302, 310):
    toks[t] += ' '
bytext = {}
for n, t in toks.items():
    bytext.setdefault(t.strip(), []).append(n)
total = sum(len(t) for t in toks.values())
assert total == 2877, total

def tok_nums(names):
    out = []
    for nm in names:
        out.append(bytext[nm][0])
    return out

def backticks(s):
    return re.findall(r'`([^`]+)`', s)

# Token classes.
def class_list(prefix):
    l = next(x for x in lines if x.startswith(prefix))
    body = l.split(':', 1)[1]
    return tok_nums(backticks(body))
E = class_list('- E, the expression functions')
D = class_list('- D, the statement functions')
assert len(E) == 160 and len(D) == 59, (len(E), len(D))
B = tok_nums(['+', '-', '*', '/', '^', '#EQ#', '#NE#', '#LE#', '#GE#', '#LT#', '#GT#', '#AND#', '#OR#'])
R = tok_nums(['<=', '<C=', '<', '=C=', '=', '>=', '>C=', '>'])
classes = {'E': E, 'D': D, 'B': B, 'R': R}

def expand(group):
    group = group.strip()
    # forms: list of backticked tokens; "E, D but not ..."; "E and ..."; "B"
    m = re.match(r'^((?:[EDBR])(?:,\s*[EDBR])*)(.*)$', group)
    if m and not group.startswith('`'):
        base = []
        for c in m.group(1).split(','):
            base += classes[c.strip()]
        rest = m.group(2).strip()
        if rest.startswith('but not'):
            rem = set(tok_nums(backticks(rest)))
            base = [t for t in base if t not in rem]
        elif rest.startswith('and'):
            base = base + [t for t in tok_nums(backticks(rest)) if t not in base]
        elif rest:
            raise ValueError(group)
        return base
    return tok_nums(backticks(group))

start = lines.index(next(l for l in lines if l.startswith('| State | Admissible tokens')))
states = {}
for l in lines[start + 2:]:
    if not l.startswith('|'):
        break
    m = re.match(r'^\| (\d+) \| (.*) \|\s*$', l)
    s = int(m.group(1))
    body = m.group(2).strip()
    entries = []
    if not body.startswith('no token'):
        parts, cur, inq = [], '', False
        for ch in body:
            if ch == '`':
                inq = not inq
            if ch == ';' and not inq:
                parts.append(cur); cur = ''
            else:
                cur += ch
        parts.append(cur)
        for part in parts:
            part = part.strip()
            m = re.match(r'^(.*) to (\d+)$', part)
            assert m, (s, part)
            for t in expand(m.group(1)):
                entries.append((t, int(m.group(2))))
    states[s] = entries
assert sorted(states) == list(range(1, 167))

# Keep the stored order, but make sure a token that is a prefix of another
# admissible token is tried after it, and names after every keyword.
def order(entries):
    out = list(entries)
    def key_ok():
        for i in range(len(out)):
            for j in range(i + 1, len(out)):
                a, b = toks[out[i][0]].strip(), toks[out[j][0]].strip()
                if out[i][0] == 2 and not toks[out[j][0]].startswith('!'):
                    return i, j
                if a == 'END' or a.startswith('!') or b.startswith('!'):
                    continue
                if len(a) < len(b) and b.startswith(a):
                    return i, j
        return None
    while True:
        r = key_ok()
        if not r:
            return out
        i, j = r
        out.insert(i, out.pop(j))

# A distribution function is admissible wherever its siblings are: the
# symmetric-stable ones were left out of three states.
def admit(state, tokens):
    for t in tokens:
        if not any(e[0] == t for e in states[state]):
            states[state].append((t, 7))
admit(5, [205]); admit(7, [205]); admit(100, [157, 181, 205])

nsinpt, nsintx, kod2st = [], [], []
for s in range(1, 167):
    nsinpt.append(len(nsintx) + 1)
    for t, n in order(states[s]):
        nsintx.append(t)
        kod2st.append(n)
nsinpt.append(len(nsintx) + 1)

def arr(name, ctype, vals, per=16):
    rows = []
    for i in range(0, len(vals), per):
        rows.append('    ' + ', '.join(str(v) for v in vals[i:i + per]) + ',')
    return f'const {ctype} {name}[{len(vals)}] = {{\n' + '\n'.join(rows) + '\n};\n'

texts = ''.join(toks[i] for i in range(1, 364))
starts = []
p = 1
for i in range(1, 364):
    starts.append(p)
    p += len(toks[i])
starts.append(p)
out = ['// Generated from the language reference by tools/gen/parser_tables.py; do not edit.',
       '// Token texts, token start positions and the parser state table.', '']
out.append('const char kTokenTexts[] = "' + texts.replace('\\', '\\\\').replace('"', '\\"') + '";')
out.append(arr('kTokenStarts', 'int', starts))
out.append(arr('kStateStart', 'int', nsinpt))
out.append(arr('kStateToken', 'short', nsintx))
out.append(arr('kStateNext', 'short', kod2st))

# Mnemonics of the engine codes -67..336.
mline = next(l for l in lines if l.startswith('- Mnemonic table: 404 entries'))
mn = {}
for m in re.finditer(r'(-?\d+)(?: to (-?\d+))? "([^"]*)"', mline.split('(entry = code + 68).', 1)[1]):
    a = int(m.group(1)); b = int(m.group(2)) if m.group(2) else a
    for c in range(a, b + 1):
        mn[c] = m.group(3)
assert len(mn) == 404, len(mn)
mnems = [mn[c] for c in range(-67, 337)]
out.append('const char *const kMnemonic[404] = {\n' + ',\n'.join('    "%s"' % x for x in mnems) + '};')

# Engine code of each token: operators by their fixed numbering, functions by
# the mnemonic that spells their name, and a few whose mnemonic is shortened
# or shared (@POW( has a code of its own beside the operator ^).
special = {'@INVERSE(': 314, '@DETERMINANT(': 316, '@CHARTHISTO(': 260, '@CHARTPCONTOUR(': 269,
           '@CHARTPSURFACE(': 270, '@CHARTSPACETIME(': 272, '@SPLOADSCENE(': 130, '@SPNUMSCENE(': 131,
           '@SPPRBSCENE(': 132, '@PIC(': 151, '@GENDUAL(': 164, '@GENXDET(': 163, '@GENSCENE(': 166,
           '@STM2YMD(': 311, '@INPUT(': 335, '@WRITEFOR(': 14, '@SOLVE(': 17, '@SPCHANCE(': 253,
           '@MAX(': 44, '@MIN(': 45, '@IMPORT(': -9, '@POW(': 82}
byname = {}
for c in range(-67, 337):
    byname.setdefault(mn[c], c)
sym2 = []
for t in range(1, 364):
    tx = toks[t].strip()
    code = -1000
    if 4 <= t <= 17:
        code = t + 18 if t < 5 else t + 26
    elif tx in special:
        code = special[tx]
    elif tx.startswith('@') and tx.endswith('(') and tx[1:-1] in byname and byname[tx[1:-1]] not in (-1000,):
        code = byname[tx[1:-1]]
        if mn[code] in ('X', '?'):
            code = -1000
    sym2.append(code)
out.append(arr('kSymbolCode', 'short', sym2))

# Required argument counts of the tokens 44..363 (-1: any number).
astart = lines.index(next(l for l in lines if l.startswith('Arity of the function tokens')))
nargs = {t: -1 for t in range(44, 364)}
for l in lines[astart + 1:]:
    if l.startswith('**'):
        break
    m = re.match(r'^\| (\d+) \| (.*) \|\s*$', l)
    if m:
        for t in tok_nums(backticks(m.group(2))):
            nargs[t] = int(m.group(1))
out.append(arr('kArgCount', 'short', [nargs[t] for t in range(44, 364)]))

# Tokens that may not stand in a model statement.
rl = next(l for l in lines if 'The tokens refused are the output, command' in l)
refused = set(tok_nums(backticks(rl.split('The tokens refused are', 1)[1].split(', the chart functions')[0])))
refused |= set(range(340, 360))  # the chart functions
refused |= set(tok_nums(['@INTEGRAL(', '@RCMD(', '@SOLVERLOG(']))
out.append(arr('kModelOk', 'signed char', [0 if t in refused else 1 for t in range(44, 364)]))

# A token may run in an expression evaluated concurrently unless its code
# appends to shared model lists or prints: the ordered-set, cardinality,
# all-different, priority and stochastic declarations (@SPSTGROW( aside),
# @WARN( and @USER(.
shared = set(tok_nums(['@SEMIC(', '@SOS1(', '@SOS2(', '@SOS3(', '@CARD(', '@ALLDIFF(', '@PRIORITY(', '@WARN(', '@USER(']))
shared |= set(t for t in range(228, 266) if t != 236)
out.append(arr('kParallelOk', 'signed char', [0 if t in shared else 1 for t in range(1, 364)]))
sys.stdout.write('\n'.join(out))
print(len(nsintx), file=sys.stderr)
