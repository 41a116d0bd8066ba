#!/usr/bin/env python3
"""Writes resources/interface/VRKNib_Palette.ui: the palette picker's sheet of 16 x 16 cells (large layout:
21-pixel cells one pixel apart inside a 4-pixel border), index i in column i / 16 and row i mod 16."""
import os

B, X = 4, 21
cells = []
for i in range(256):
    col, row = i // 16, i % 16
    left, top = B + 1 + col * (X + 1), B + 1 + row * (X + 1)
    cells.append(f'   <widget class="QPushButton" name="Pcel_{i}">\n'
                 f'    <property name="geometry"><rect><x>{left}</x><y>{top}</y><width>{X}</width>'
                 f'<height>{X}</height></rect></property>\n'
                 f'    <property name="flat"><bool>true</bool></property>\n'
                 f'    <property name="text"><string>█</string></property>\n   </widget>\n')
size = 16 * (X + 1) + 2 * B + 1
ui = f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- The palette picker's sheet: 16 x 16 cells, index i in column i / 16 and row i mod 16 (written by
     scripts/make-palette-ui.py). -->
<ui version="4.0">
 <class>VRKNib_Palette</class>
 <widget class="QWidget" name="VRKNib_Palette">
  <widget class="QDialog" name="Palette">
   <property name="geometry"><rect><x>0</x><y>0</y><width>{size}</width><height>{size}</height></rect></property>
   <property name="windowTitle"><string>Palette</string></property>
{"".join(cells)}  </widget>
 </widget>
</ui>
'''
top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
with open(os.path.join(top, 'resources', 'interface', 'VRKNib_Palette.ui'), 'w') as f:
    f.write(ui)
