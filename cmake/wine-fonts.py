#!/usr/bin/env python3
"""Writes the Chinese faces that stand in, in a Wine prefix, for those of a
Chinese Windows: WenQuanYi Zen Hei and its half-width Mono from this
machine, each as a face of its own whose 'gasp' table asks for smoothed
glyphs at every size. The original asks for unsmoothed ones from 9 to 16
pixels, which Windows' rasteriser (and so Wine's) then draws as jagged,
broken strokes; Linux smooths them whatever the table says.

    wine-fonts.py FONTS_FOLDER      writes the faces' .ttf files there and
                                    prints "Windows face|new face" for each
"""
import sys
from pathlib import Path

from fontTools.ttLib import TTCollection
from fontTools.ttLib.tables._g_a_s_p import table__g_a_s_p

SOURCE = Path('/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc')
# The machine's face: the new face's name, and the Windows face it stands in for.
FACES = {'WenQuanYi Zen Hei': ('WenQuanYi Zen Hei Smooth', 'Microsoft YaHei UI'),
         'WenQuanYi Zen Hei Mono': ('WenQuanYi Zen Hei Mono Smooth', 'SimSun')}

GRIDFIT, DOGRAY, SYMMETRIC_GRIDFIT, SYMMETRIC_SMOOTHING = 1, 2, 4, 8


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for font in TTCollection(str(SOURCE)).fonts:
        family = font['name'].getDebugName(1)
        if family not in FACES:
            continue
        name, windows = FACES[family]
        gasp = table__g_a_s_p()
        gasp.version = 1
        gasp.gaspRange = {0xFFFF: GRIDFIT | DOGRAY | SYMMETRIC_GRIDFIT | SYMMETRIC_SMOOTHING}
        font['gasp'] = gasp
        for record in font['name'].names:
            if record.nameID in (1, 4, 16):
                record.string = name
            elif record.nameID == 6:
                record.string = name.replace(' ', '')
        path = folder / (name.replace(' ', '-').lower() + '.ttf')
        font.save(str(path))
        print(f'{windows}|{name}')


main()
