#!/usr/bin/env python3
"""Generates the built-in device text tables of src/device/ from the device
documentation (a Markdown file given on the command line).

    tools/gen/gen_device_texts.py DOC.md src/device

Writes EventsTables.cpp, PageTreeTable.cpp, MenuListsDisplay.cpp,
MenuListsPlain.cpp, MenuListsData.h and MenuListsSets.cpp. The program never parses text at run time: the generated
C++ is committed, and this script is kept only to regenerate it."""
import re
import sys
from pathlib import Path

QUOTED = re.compile(r'"([^"]*)"|an empty text')


def cpp_string(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def section(doc, title):
    """The text under the level-1 heading that ends in `title`."""
    start = re.search(r'^# [^\n]*: ' + re.escape(title) + r'$', doc, re.MULTILINE).start()
    end = doc.find('\n# ', start + 1)
    return doc[start:end if end >= 0 else len(doc)]


def table_rows(block, first_cell_header):
    """Rows of the Markdown table whose header starts with `first_cell_header`."""
    lines = block.splitlines()
    start = next(i for i, l in enumerate(lines) if l.startswith('| ' + first_cell_header + ' |'))
    rows = []
    for line in lines[start + 2:]:
        if not line.startswith('|'):
            break
        rows.append(line)
    return rows


def quoted(cell):
    m = re.fullmatch(r'\s*"(.*)"\s*', cell)
    if not m:
        raise ValueError('not a quoted text: ' + cell)
    return m.group(1)


# ---------------------------------------------------------------- events

def event_list(block, type_code):
    title = 'List of type code 0x%02X' % type_code
    sub = block[block.index(title):]
    rows = table_rows(sub, 'Position')
    events = []
    for pos, row in enumerate(rows):
        # The texts hold no "|", so a plain split is safe.
        cells = row.strip('|').split('|')
        assert int(cells[0]) == pos, row
        events.append((int(cells[1]), quoted(cells[2]), quoted(cells[3])))
    return events


def check_event_texts(events):
    for number, ru, en in events:
        for text in (ru, en):
            if len(text) != 12:
                raise ValueError('event %d: "%s" is not 12 characters' % (number, text))


def generate_events(doc):
    block = section(doc, 'Event descriptions')
    base = {t: event_list(block, t) for t in (0x80, 0x40, 0x20, 0x10)}
    mmi = (54, 'Совмест. MMI', 'MMI Compatib')
    mmi_warn = (24, 'Совмест. MMI', 'MMI Compatib')
    amp_x = (26, 'ИМ: ампл. X ', 'MM: Amp. X  ')
    amp_y = (27, 'ИМ: ампл. Y ', 'MM: Amp. Y  ')
    gfm9 = (47, 'Конф. ГЖС   ', 'GFM Config  ')
    gfm10 = (47, 'Конф. ГЖС д.', 'GFM Config  ')
    gfm_warn = (90, 'ГЖС         ', 'Gas-Fl. Mix.')

    sys_err = base[0x80]
    assert sys_err[-1][0] == 50
    # Each list of a type holds the events of every key that shares it, the
    # later keys' additions at the end, so that a key takes a prefix of it.
    # Only key 9 puts a new event before number 50 and needs a list of its own.
    lists = {
        'SystemErrors': sys_err + [mmi, gfm10],
        'SystemErrorsKey9': sys_err[:-1] + [gfm9, sys_err[-1], mmi],
        'SystemWarnings': base[0x40] + [mmi_warn, amp_x, amp_y],
        'ProcessErrors': base[0x20],
        'ProcessWarnings': base[0x10] + [gfm_warn],
    }
    n80, n40, n10 = len(base[0x80]), len(base[0x40]), len(base[0x10])
    keys = {}
    for key in range(1, 11):
        if key <= 6:
            parts = [('SystemErrors', n80), ('SystemWarnings', n40), ('ProcessWarnings', n10)]
        elif key <= 8:
            parts = [('SystemErrors', n80 + 1), ('SystemWarnings', n40 + 1), ('ProcessWarnings', n10)]
        elif key == 9:
            parts = [('SystemErrorsKey9', n80 + 2), ('SystemWarnings', n40 + 3), ('ProcessWarnings', n10 + 1)]
        else:
            parts = [('SystemErrors', n80 + 2), ('SystemWarnings', n40 + 3), ('ProcessWarnings', n10 + 1)]
        parts.insert(2, ('ProcessErrors', len(base[0x20])))
        keys[key] = parts

    out = [HEADER, '#include "device/EventSets.h"', '', 'namespace {', '']
    for kind, events in lists.items():
        check_event_texts(events)
        out.append('const tEventStaticRecord k%s[] = {' % kind)
        for number, ru, en in events:
            out.append('    {%d, %s, %s},' % (number, cpp_string(ru), cpp_string(en)))
        out.append('};')
        out.append('')
    out.append('} // namespace')
    out.append('')
    out.append('// Index k - 1 holds the event set of description-set key k; each set')
    out.append('// lists the types 0x80, 0x40, 0x20 and 0x10 in that order.')
    out.append('constinit const tEventTableSet BuiltInEventSets[kEventSetCount] = {')
    for key, parts in keys.items():
        for kind, count in parts:
            assert count <= len(lists[kind])
        names = ', '.join('{k%s, %d}' % p for p in parts)
        out.append('    {{%s}}, // key %d' % (names, key))
    out.append('};')
    return '\n'.join(out) + '\n'


# ---------------------------------------------------------------- page tree

def generate_page_tree(doc):
    block = section(doc, 'Page tree description')
    rows = table_rows(block, 'Record')
    out = [HEADER, '#include "device/PageTreeTable.h"', '',
           '// Depth first: a parent precedes its children. The comment names the page.',
           'const tNodeDescription NodeDescriptions[kNodeCount] = {']
    for index, row in enumerate(rows):
        cells = row.strip('|').split('|')
        assert int(cells[0]) == index, row
        ru, en = quoted(cells[1]), quoted(cells[2])
        level, access, page = int(cells[3]), int(cells[4]), int(cells[5])
        name = cells[6].strip().strip('`')
        out.append('    {%s, %s, %d, %d, %d}, // %s' % (cpp_string(ru), cpp_string(en), level, access, page, name))
    assert len(rows) == 53, len(rows)
    out.append('};')
    return '\n'.join(out) + '\n'


# ---------------------------------------------------------------- menu lists

def menu_lists(doc):
    block = section(doc, 'Built-in menu lists')
    lists = {}
    for line in block.splitlines():
        m = re.match(r'- set list (\d+) \((\d+) texts\): (.*)$', line)
        if not m:
            continue
        number, count, body = int(m.group(1)), int(m.group(2)), m.group(3)
        texts = [g if g is not None else '' for g in
                 (mm.group(1) for mm in QUOTED.finditer(body))]
        if len(texts) != count:
            raise ValueError('set list %d: %d texts, expected %d' % (number, len(texts), count))
        lists[number] = texts
    assert sorted(lists) == list(range(73)), sorted(lists)
    return lists


def first_equal_list(lists, n):
    """The lowest-numbered list with the same texts as list n (n itself when none)."""
    return next(m for m in range(n + 1) if lists[m] == lists[n])


def generate_menu_lists(lists, numbers, what):
    out = [HEADER, '#include "device/MenuListsData.h"', '',
           '// %s, as the device display stores them. "і" and "І" stand where' % what,
           '// the display shows a superscript 3 or 2; conversion writes the digits.', '',
           'namespace builtin_menu {', '']
    for n in numbers:
        if first_equal_list(lists, n) != n:
            continue
        out.append('const char* const SetList%d[%d] = {' % (n, len(lists[n])))
        for text in lists[n]:
            out.append('    %s,' % cpp_string(text))
        out.append('};')
        out.append('')
    out.append('} // namespace builtin_menu')
    return '\n'.join(out) + '\n'


def generate_menu_lists_header(lists):
    out = ['#pragma once', HEADER,
           '// The lists of the built-in menu sets, shared by the sets of every key; a list\n// whose texts equal an earlier list is not repeated.', '',
           'namespace builtin_menu {', '']
    for n in range(73):
        if first_equal_list(lists, n) == n:
            out.append('extern const char* const SetList%d[%d];' % (n, len(lists[n])))
    out.append('')
    out.append('} // namespace builtin_menu')
    return '\n'.join(out) + '\n'


def generate_menu_sets(lists):
    out = [HEADER, '#include <iterator>', '', '#include "device/MenuLists.h"',
           '#include "device/MenuListsData.h"', '', 'namespace {', '',
           '#define SET_LIST(n) tMenuStaticList{builtin_menu::SetList##n, std::size(builtin_menu::SetList##n)}',
           '',
           '// The sets differ only in the alarm menu (list 14, from key 8 on) and the',
           '// Ex marking lists (54 and 55, key 10 only); a set without them has them empty.',
           'constexpr tMenuTableSet MakeMenuSet(bool hasOnAlarmMenu, bool hasExMarkingLists)',
           '{',
           '    tMenuTableSet set{{']
    for n in range(73):
        same = first_equal_list(lists, n)
        if same == n:
            out.append('        SET_LIST(%d),' % n)
        else:
            out.append('        SET_LIST(%d), // list %d: the same texts as list %d' % (same, n, same))
    out += ['    }};',
            '    if (!hasOnAlarmMenu)',
            '        set.lists[14] = tMenuStaticList{};',
            '    if (!hasExMarkingLists) {',
            '        set.lists[54] = tMenuStaticList{};',
            '        set.lists[55] = tMenuStaticList{};',
            '    }',
            '    return set;',
            '}',
            '',
            '#undef SET_LIST',
            '',
            '} // namespace',
            '',
            '// Index k - 1 holds the menu set of description-set key k.',
            'constinit const tMenuTableSet BuiltInMenuSets[kMenuSetCount] = {']
    for key in range(1, 11):
        out.append('    MakeMenuSet(%s, %s), // key %d' % (
            'true' if key >= 8 else 'false', 'true' if key == 10 else 'false', key))
    out.append('};')
    return '\n'.join(out) + '\n'


HEADER = '// Generated by tools/gen/gen_device_texts.py; edit the generator, not this file.'


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    doc = Path(sys.argv[1]).read_text(encoding='utf-8')
    out = Path(sys.argv[2])
    (out / 'EventsTables.cpp').write_text(generate_events(doc), encoding='utf-8')
    (out / 'PageTreeTable.cpp').write_text(generate_page_tree(doc), encoding='utf-8')
    lists = menu_lists(doc)
    (out / 'MenuListsDisplay.cpp').write_text(
        generate_menu_lists(lists, range(0, 51), 'Display menus: title, exit item, numbered items'),
        encoding='utf-8')
    (out / 'MenuListsPlain.cpp').write_text(
        generate_menu_lists(lists, range(51, 73), 'Plain lists: an empty text, then the items'),
        encoding='utf-8')
    (out / 'MenuListsData.h').write_text(generate_menu_lists_header(lists), encoding='utf-8')
    (out / 'MenuListsSets.cpp').write_text(generate_menu_sets(lists), encoding='utf-8')


if __name__ == '__main__':
    main()
