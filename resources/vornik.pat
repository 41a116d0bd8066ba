; The vector hatch patterns of vornik.
; A header is "*name,short name,description"; each following line is one family of parallel lines:
; angle (degrees), x origin, y origin, shift along the line between lines, spacing, then the dash lengths
; (positive a dash, negative a gap, 0 a dot), all in millimetres on paper.
*Lines 45,LINES45,Parallel lines at 45 degrees
45, 0,0, 0,3
*Lines 135,LINES135,Parallel lines at 135 degrees
135, 0,0, 0,3
*Horizontal,HORIZ,Horizontal lines
0, 0,0, 0,3
*Vertical,VERT,Vertical lines
90, 0,0, 0,3
*Cross,CROSS,Horizontal and vertical lines
0, 0,0, 0,3
90, 0,0, 0,3
*Diagonal cross,XCROSS,Lines at 45 and 135 degrees
45, 0,0, 0,3
135, 0,0, 0,3
*Brick,BRICK,Brick courses in stretcher bond
0, 0,0, 0,6
90, 0,0, 6,6, 6,-6
*Concrete,CONCRETE,Dashed lines at 45 degrees
45, 0,0, 1.5,4, 4,-1.5
135, 0,0, 1.5,6, 2,-4
*Insulation,INSUL,Dense lines at 45 degrees
45, 0,0, 0,1
*Dashes,DASHES,Dashed horizontal lines
0, 0,0, 2,3, 3,-1.5
*Dots,DOTS,A grid of dots
0, 0,0, 1.5,1.5, 0,-1.5
*Earth,EARTH,Groups of three lines crossed
0, 0,0, 6,6, 6,-6
0, 0,1.5, 6,6, 6,-6
0, 0,3, 6,6, 6,-6
90, 0,0, 6,6, 6,-6
90, 1.5,0, 6,6, 6,-6
90, 3,0, 6,6, 6,-6
