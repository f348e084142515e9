# Writes the bitmaps and Targa pictures of the picture-reader tests with
# numpy and Pillow, so that the readers are checked against files written
# by another library. Run with both installed: python3 make.py
import numpy as np
from PIL import Image

W, H = 13, 6
y, x = np.mgrid[0:H, 0:W]
grey = ((x * 17 + y * 40) % 256).astype(np.uint8)
rgb = np.stack([(x * 17 + y * 3) % 256, (x * 5 + y * 40) % 256, (255 - x * 11 - y * 7) % 256], -1).astype(np.uint8)
rgba = np.concatenate([rgb, np.full((H, W, 1), 200, np.uint8)], -1)

Image.fromarray(grey, "L").save("pil_l.bmp")
# A palette picture keeps its indexes, whatever colours they stand for.
p = Image.fromarray(grey, "P")
p.putpalette([c for i in range(256) for c in ((255 - i), (i * 3) % 256, 128)])
p.save("pil_p.bmp")
Image.fromarray(rgb, "RGB").save("pil_rgb.bmp")
for name, im in [("l", Image.fromarray(grey, "L")), ("rgb", Image.fromarray(rgb, "RGB")),
                 ("rgba", Image.fromarray(rgba, "RGBA"))]:
    for orient, tag in [(-1, "bl"), (1, "tl")]:
        im.save(f"pil_{name}_{tag}.tga", orientation=orient)
        im.save(f"pil_{name}_{tag}_rle.tga", orientation=orient, compression="tga_rle")
