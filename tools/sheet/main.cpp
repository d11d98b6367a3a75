// tarvo-sheet: lays PNG pictures out as one contact sheet, each picture scaled to the same width
// under a caption, row by row.
//
//   tarvo-sheet OUT.png [--columns N] [--width PX] [--title TEXT] PICTURE...
//
// A PICTURE is FILE=CAPTION; FILE@X,Y,W,H=CAPTION takes only that pixel rectangle of the file (a
// close-up, scaled to the same width); FILE~protanopia=CAPTION (or ~deuteranopia, ~tritanopia,
// after the rectangle if there is one) shows the picture as seen with that colour-vision
// deficiency. A file that cannot be read is named on standard error and its tile says so; the exit
// status is then 1, the sheet is still written.

#include "platform/ColourVision.h"
#include "platform/OptionParser.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Works in three passes: the arguments are parsed into Picture records, each record becomes a
// scaled tile, then the tiles are placed on one sheet and saved. Every surface is ARGB8888 by the
// time its pixels are touched, since px, seenWith and scaled address pixels as 32-bit words. The
// tile list runs parallel to the picture list, with a null entry where a picture could not be
// made, so one index serves both. Sizes come before drawing because the sheet's height depends on
// the tallest tile of each row.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// One parsed argument; file holds the bare path, with the rectangle and deficiency already cut
// off.
struct Picture {
    std::string file, caption;
    SDL_Rect crop{0, 0, 0, 0};  // w == 0: the whole file
    std::optional<tarvo::ColourVision::Deficiency> seenWith;
};

// Peels the argument from its end: caption, then deficiency, then rectangle. For
// "a.png@10,20,300,200~protanopia=Menu" the caption is "Menu", the crop {10,20,300,200} and the
// file "a.png". Returns false on malformed input, when out may be partly filled.
bool parsePicture(const std::string& arg, Picture& out) {
    // The first = splits, so a caption may contain more of them but a path may not.
    size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    out.caption = arg.substr(eq + 1);
    std::string file = arg.substr(0, eq);
    // The last ~ always introduces a deficiency; a path with a ~ of its own is refused unless
    // byName knows what follows it.
    size_t tilde = file.rfind('~');
    if (tilde != std::string::npos) {
        out.seenWith = tarvo::ColourVision::byName(file.substr(tilde + 1));
        if (!out.seenWith) return false;
        file = file.substr(0, tilde);
    }
    size_t at = file.rfind('@');
    if (at != std::string::npos) {
        int x, y, w, h;
        // Zero width must be refused here because it means "the whole file" in Picture. The
        // position is not checked, as main clips the rectangle to the picture.
        if (std::sscanf(file.c_str() + at + 1, "%d,%d,%d,%d", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0) return false;
        out.crop = {x, y, w, h};
        file = file.substr(0, at);
    }
    out.file = file;
    return true;
}

// pitch counts bytes and may include row padding, hence pitch / 4 rather than the width. Callers
// keep x and y within the surface.
uint32_t* px(SDL_Surface* s, int x, int y) { return static_cast<uint32_t*>(s->pixels) + y * (s->pitch / 4) + x; }

// Recolours an ARGB8888 surface as seen with the deficiency.
void seenWith(SDL_Surface* s, tarvo::ColourVision::Deficiency d) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            uint32_t& v = *px(s, x, y);
            const tarvo::Color c{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24)};
            const tarvo::Color seen = tarvo::ColourVision::simulate(c, d);
            v = (uint32_t(seen.a) << 24) | (uint32_t(seen.r) << 16) | (uint32_t(seen.g) << 8) | seen.b;
        }
}

// Scales src (ARGB8888) into a new surface w x h: each target pixel averages the source pixels it
// covers (a clean shrink), or takes the nearest one when the picture grows (crisp close-ups).
SDL_Surface* scaled(SDL_Surface* src, int w, int h) {
    // The caller owns the result and still has to free src.
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dst) return nullptr;
    const double fx = double(src->w) / w, fy = double(src->h) / h;
    for (int y = 0; y < h; ++y) {
        int y0 = int(y * fy), y1 = std::max(y0 + 1, std::min(src->h, int((y + 1) * fy)));
        for (int x = 0; x < w; ++x) {
            // The range always holds at least one pixel, so n is never 0. Shrinking 480 to 240
            // gives fx = 2, and x = 3 averages source columns 6 and 7; growing 100 to 240, x = 5
            // starts at 2 and ends at 3, a single column.
            int x0 = int(x * fx), x1 = std::max(x0 + 1, std::min(src->w, int((x + 1) * fx)));
            uint64_t sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    uint32_t v = *px(src, sx, sy);
                    for (int k = 0; k < 4; ++k) sum[k] += (v >> (8 * k)) & 255;
                }
            uint32_t v = 0;
            for (int k = 0; k < 4; ++k) v |= uint32_t(sum[k] / uint64_t(n)) << (8 * k);
            *px(dst, x, y) = v;
        }
    }
    return dst;
}

// Centres the line on cx with its top at y, cutting off the right end of what exceeds maxWidth. A
// 300 pixel caption with maxWidth 240 and cx 134 starts at 14, within its tile. Does nothing
// without a font.
void text(SDL_Surface* sheet, TTF_Font* font, const std::string& s, int cx, int y, SDL_Color color, int maxWidth) {
    if (!font || s.empty()) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, s.c_str(), color);
    if (!t) return;
    SDL_Rect from{0, 0, std::min(t->w, maxWidth), t->h};
    SDL_Rect to{cx - from.w / 2, y, from.w, from.h};
    SDL_BlitSurface(t, &from, sheet, &to);
    SDL_FreeSurface(t);
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, title;
    int columns = 6, width = 240;
    std::vector<std::string> pictureArgs;
    tarvo::OptionParser opts("tarvo-sheet", "lays screenshots out as one captioned contact sheet");
    opts.manual(1, {{"See also", "tarvo(6)"}})
        .positional(out, "OUT.png", "the sheet to write")
        .required()
        .integer("--columns", columns, 1, 64, "N", "pictures per row; default 6")
        .integer("--width", width, 16, 4096, "PX", "width of one picture on the sheet; default 240")
        .text("--title", title, "TEXT", "a title over the sheet")
        .positionals(pictureArgs, "FILE[@X,Y,W,H][~DEFICIENCY]=CAPTION",
                     "a picture (or a part of it, or as seen with protanopia, deuteranopia or tritanopia) and its caption")
        .required();
    std::string error;
    if (!opts.parse(argc, argv, error)) return opts.fail(error);
    if (opts.helpAsked()) return opts.printHelp();
    // All arguments are checked before any picture is loaded, so a malformed one ends the run with
    // no sheet written.
    std::vector<Picture> pictures;
    for (const std::string& a : pictureArgs) {
        Picture p;
        if (!parsePicture(a, p)) return opts.fail("not FILE[@X,Y,W,H][~DEFICIENCY]=CAPTION: " + a);
        pictures.push_back(p);
    }
    if (TTF_Init() != 0) std::fprintf(stderr, "tarvo-sheet: no fonts (%s), captions left out\n", TTF_GetError());
    // Either font may be null; text then skips its lines and the sheet is still made.
    TTF_Font* font = TTF_OpenFont(kFont, 15);
    TTF_Font* big = TTF_OpenFont(kFont, 24);

    // The tiles of a row are as tall as its tallest scaled picture.
    std::vector<SDL_Surface*> tiles;
    int bad = 0;
    for (const Picture& p : pictures) {
        SDL_Surface* raw = IMG_Load(p.file.c_str());
        SDL_Surface* argb = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (raw) SDL_FreeSurface(raw);
        if (argb && p.crop.w > 0) {
            SDL_Rect c{0, 0, 0, 0};
            const SDL_Rect whole{0, 0, argb->w, argb->h};
            // Clips the rectangle to the picture: 150,50,100,100 on a 200x100 picture leaves
            // 150,50,50,50. With no overlap the minimum size of 1 below still gives a valid,
            // transparent surface.
            SDL_IntersectRect(&p.crop, &whole, &c);
            SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, c.w), std::max(1, c.h), 32, SDL_PIXELFORMAT_ARGB8888);
            // Copies alpha and colour unchanged; blending onto the empty surface would darken
            // translucent pixels.
            SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(argb, &c, part, nullptr);
            SDL_FreeSurface(argb);
            argb = part;
        }
        if (argb && p.seenWith) seenWith(argb, *p.seenWith);
        SDL_Surface* tile = nullptr;
        if (argb) {
            // Keeps the proportions, rounded to the nearest pixel: 1080x1920 at width 240 becomes
            // 427 high.
            tile = scaled(argb, width, std::max(1, int(double(argb->h) * width / argb->w + 0.5)));
            SDL_FreeSurface(argb);
        }
        if (!tile) {
            std::fprintf(stderr, "tarvo-sheet: cannot read %s\n", p.file.c_str());
            ++bad;
        }
        // Null is pushed too, to keep tiles[i] matched with pictures[i].
        tiles.push_back(tile);
    }
    const int gap = 14, caption = 26, head = title.empty() ? 0 : 44;
    // Fewer pictures than columns narrow the sheet. The row count rounds up: 8 pictures in 6
    // columns give 13 / 6 = 2 rows. The division needs at least one picture.
    const int cols = std::min(columns, int(pictures.size()));
    const int rows = (int(pictures.size()) + cols - 1) / cols;
    std::vector<int> rowHeight(size_t(rows), 0), rowTop(size_t(rows), 0);
    for (size_t i = 0; i < tiles.size(); ++i)
        rowHeight[i / size_t(cols)] = std::max(rowHeight[i / size_t(cols)], tiles[i] ? tiles[i]->h : width * 16 / 9);
    // H is the running top edge. Untitled, with two rows 427 high, the rows start at 14 and 481
    // and the sheet ends at 948.
    int H = head + gap;
    for (size_t r = 0; r < rowHeight.size(); ++r) {
        rowTop[r] = H;
        H += rowHeight[r] + caption + gap;
    }
    const int W = gap + cols * (width + gap);
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!sheet) return 1;
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 0x3A, 0x2A, 0x20));
    text(sheet, big, title, W / 2, 10, {0xFF, 0xEB, 0xCB, 255}, W - 2 * gap);
    for (size_t i = 0; i < tiles.size(); ++i) {
        int x = gap + int(i % size_t(cols)) * (width + gap);
        const int y = rowTop[i / size_t(cols)], tallest = rowHeight[i / size_t(cols)];
        SDL_Rect frame{x, y, width, tallest};
        SDL_FillRect(sheet, &frame, SDL_MapRGB(sheet->format, 0x2A, 0x1E, 0x17));
        if (tiles[i]) {
            // Shorter pictures sit centred in the row's frame.
            SDL_Rect to{x, y + (tallest - tiles[i]->h) / 2, tiles[i]->w, tiles[i]->h};
            // Replaces the frame's pixels, alpha included, so transparent parts of a picture stay
            // transparent on the sheet.
            SDL_SetSurfaceBlendMode(tiles[i], SDL_BLENDMODE_NONE);
            SDL_BlitSurface(tiles[i], nullptr, sheet, &to);
            SDL_FreeSurface(tiles[i]);
        } else {
            text(sheet, font, "missing picture", x + width / 2, y + tallest / 2, {0xE2, 0x58, 0x3E, 255}, width);
        }
        // Placed below the row's tallest picture, so captions in a row line up.
        text(sheet, font, pictures[i].caption, x + width / 2, y + tallest + 4, {0xFF, 0xEB, 0xCB, 255}, width);
    }
    int rc = bad ? 1 : 0;
    if (IMG_SavePNG(sheet, out.c_str()) != 0) {
        std::fprintf(stderr, "tarvo-sheet: cannot write %s: %s\n", out.c_str(), IMG_GetError());
        rc = 1;
    }
    SDL_FreeSurface(sheet);
    // Fonts have to be closed before TTF_Quit shuts the library down.
    if (font) TTF_CloseFont(font);
    if (big) TTF_CloseFont(big);
    TTF_Quit();
    return rc;
}
