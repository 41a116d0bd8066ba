#!/usr/bin/env python3
"""The menus' and the command table's words in one style: each rule of the table below is checked on every menu
item of the interface file and every command of the command table; a failure names the rule and the texts."""
import glob
import html
import os
import re
import sys
import xml.etree.ElementTree as ET

bundle, codes_source = sys.argv[1], sys.argv[2]
# Words a title leaves in small letters, but first.
SMALL = {'a', 'an', 'the', 'and', 'or', 'for', 'as', 'at', 'by', 'in', 'of', 'on', 'per', 'to', 'with', 'from',
         'into', 'onto', 'over', 'under', 'out', 'x', 'via', 'than'}


def title_case(text):
    words = text.replace('&', '').split()
    for i, word in enumerate(words):
        letters = [c for c in word if c.isalpha()]
        if not letters or (i > 0 and word.lower() in SMALL):
            continue
        if not letters[0].isupper():
            return False
    return True


root = ET.parse(bundle + '/interface/VRKNibRes.ui').getroot()
actions = {}
for a in root.iter('action'):
    actions[a.get('name')] = {p.get('name'): (p.find('string').text if p.find('string') is not None else None)
                              for p in a.findall('property')}
menu_items = []  # (text, code, in the menu bar)


def walk(widget, popup):
    if widget.get('class') == 'QMenu' and (widget.get('name') or '').startswith('PopUpMetaChars'):
        return  # the wild cards of dimension texts: each item is the text it inserts, not a name
    if widget.get('class') == 'QMenu' and (widget.get('name') or '').startswith('PopUp'):
        popup = True
    for child in widget:
        if child.tag == 'widget':
            walk(child, popup)
        elif child.tag == 'addaction' and child.get('name') in actions:
            d = actions[child.get('name')]
            if d.get('text'):
                menu_items.append((d['text'], d.get('command'), not popup))


walk(root, False)
titles = [p.find('string').text for w in root.iter('widget') if w.get('class') == 'QMenu'
          for p in w.findall('property') if p.get('name') == 'title' and p.find('string') is not None]
commands = {}
for line in open(bundle + '/commands/FuncList.txt', encoding='utf-8'):
    f = line.rstrip('\n').split(' | ')
    if line.startswith('#') or len(f) < 5:
        continue
    commands[int(f[0])] = (f[3], f[4])
code_to_id = {}
for number, code in re.findall(r'\{(\d+), "(.{4})"\}', open(codes_source, encoding='utf-8').read()):
    code_to_id.setdefault(code.strip(), int(number))
menu_names = {}
for text, code, bar in menu_items:
    if bar and code and code_to_id.get(code) in commands:
        menu_names.setdefault(code_to_id[code], set()).add(text.replace('&', ''))

# The help book's lists of commands (the first cell of a row of its pages' tables) name each menu item as the menus
# do: a row that names an item in other capitals, or with three dots for the ellipsis, is an offender.
def loose(text):
    return text.replace('&', '').replace('...', '\u2026').replace('\u2019', "'").lower()


shown_names = {loose(t): t.replace('&', '') for t, _, _ in menu_items if t}
help_rows = []
for page in sorted(glob.glob(bundle + '/help/C*.htm')):
    for cell in re.findall(r'<tr><td[^>]*>([^<]*)</td>', open(page, encoding='utf-8').read()):
        text = html.unescape(cell)
        menu = shown_names.get(loose(text))
        if menu and menu != text:
            help_rows.append('%s: "%s" for "%s"' % (os.path.basename(page), text, menu))

# Every menu of the menu bar has its page in the help index: a page titled "The NAME menu" that the index links.
bar_titles = []
for bar in root.iter('widget'):
    if bar.get('class') == 'QMenuBar':
        menus = {w.get('name'): w for w in bar.findall('widget') if w.get('class') == 'QMenu'}
        for added in bar.findall('addaction'):
            for p in menus.get(added.get('name'), []):
                if p.tag == 'property' and p.get('name') == 'title':
                    bar_titles.append(p.find('string').text.replace('&', ''))
index = open(bundle + '/help/HelpCenter1.htm', encoding='utf-8').read()
page_titles = {}
for link in re.findall(r'href="([^"#]+)"', index):
    if os.path.exists(bundle + '/help/' + link):
        found = re.search(r'<title>([^<]*)</title>', open(bundle + '/help/' + link, encoding='utf-8').read())
        if found:
            page_titles[html.unescape(found.group(1))] = link
unhelped = [t for t in bar_titles if 'The %s menu' % t not in page_titles]

RULES = [
    ('a menu item ends in three dots, not the ellipsis', [t for t, _, _ in menu_items + [(t, 0, 0) for t in titles]
                                                          if t and t.endswith('...')]),
    ('a menu item is not in title case', [t for t, _, _ in menu_items + [(t, 0, 0) for t in titles]
                                          if t and not title_case(t)]),
    ('a command ends in three dots, not the ellipsis', [n for n, _ in commands.values() if n.endswith('...')]),
    ('a command is not in title case', [n for n, _ in commands.values() if not title_case(n)]),
    ('a command\'s help only repeats its name', [n for n, h in commands.values()
                                                 if h.lower().rstrip('…') == n.lower().rstrip('…')]),
    ('the help names a menu item otherwise than the menus', help_rows),
    ('a menu of the menu bar has no page in the help index', unhelped + ([] if bar_titles else ['(no menu bar)'])),
    ('the command table names a command otherwise than the menu bar',
     ['%s "%s", menu "%s"' % (i, commands[i][0], '" / "'.join(sorted(t))) for i, t in menu_names.items()
      if len(t) == 1 and commands[i][0] not in t]),
]
failed = False
for rule, offenders in RULES:
    if offenders:
        failed = True
        print('FAIL: %s: %s' % (rule, '; '.join(offenders[:8]) + (' (and %d more)' % (len(offenders) - 8)
                                                                 if len(offenders) > 8 else '')))
sys.exit(1 if failed else 0)
