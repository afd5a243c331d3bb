#pragma once

// A rectangle in pixels of a dialog's client area: left and top inside, right and bottom outside.

namespace devodi2 {

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static PixelRect FromSize(int left, int top, int width, int height) {
        return {left, top, left + width, top + height};
    }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }

    bool operator==(const PixelRect&) const = default;
};

}  // namespace devodi2
