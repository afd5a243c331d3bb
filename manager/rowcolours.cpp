#include "manager/rowcolours.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace devodi2 {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
// The red of a selected changed row is mixed with at most 6/16 white: still plainly red.
constexpr int kMixSteps = 16;
constexpr int kMaxWhiteSteps = 6;
// The highlight is darkened in steps of 1/20 of its brightness.
constexpr int kDarkenSteps = 20;

double Linear(int channel) {
    const double value = std::clamp(channel, 0, 255) / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

bool Readable(Rgb text, Rgb background) {
    return ContrastRatio(text, background) >= kReadableContrast;
}

Rgb Scaled(Rgb colour, int step, int steps) {
    const auto scale = [&](int channel) { return (channel * step + steps / 2) / steps; };
    return {scale(colour.red), scale(colour.green), scale(colour.blue)};
}

Rgb MixedWithWhite(Rgb colour, int whiteSteps) {
    const auto mix = [&](int channel) {
        return (channel * (kMixSteps - whiteSteps) + 255 * whiteSteps + kMixSteps / 2) / kMixSteps;
    };
    return {mix(colour.red), mix(colour.green), mix(colour.blue)};
}

// The text of a selected row: the highlight text where it reads, else black or white.
Rgb SelectedText(const RowPalette& palette, Rgb background) {
    if (Readable(palette.highlightText, background)) return palette.highlightText;
    return ContrastRatio(kWhite, background) >= ContrastRatio(kBlack, background) ? kWhite : kBlack;
}

// The red of a selected changed row: the least lightened one that reads on the background.
std::optional<Rgb> SelectedRed(Rgb background) {
    for (int white = 0; white <= kMaxWhiteSteps; ++white) {
        const Rgb red = MixedWithWhite(kChangedRowRed, white);
        if (Readable(red, background)) return red;
    }
    return std::nullopt;
}

// The highlight, darkened until both selected texts read on it; black at the latest, on which
// white and pure red both do.
Rgb SelectedBackground(const RowPalette& palette) {
    for (int step = kDarkenSteps; step > 0; --step) {
        const Rgb background = Scaled(palette.highlight, step, kDarkenSteps);
        if (SelectedRed(background) && Readable(SelectedText(palette, background), background)) {
            return background;
        }
    }
    return kBlack;
}

}  // namespace

double RelativeLuminance(Rgb colour) {
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) + 0.0722 * Linear(colour.blue);
}

double ContrastRatio(Rgb a, Rgb b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

RowColours TagManagerRowColours(const RowPalette& palette, bool selected, bool changed) {
    if (!selected) return {palette.window, changed ? kChangedRowRed : palette.windowText};
    const Rgb background = SelectedBackground(palette);
    if (!changed) return {background, SelectedText(palette, background)};
    return {background, SelectedRed(background).value_or(kChangedRowRed)};
}

}  // namespace devodi2
