/*
 * Stores the text settings and builds the mesh from them. A setter ignores an unchanged value and
 * otherwise marks the vertices dirty, or everything for a new font. OnPopulateMesh adds one quad
 * for each drawn character, and each quad covers the whole rectangle, so the mesh reflects how
 * many characters are drawn but not where they stand.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace Engine {

void Text::SetText(std::string value) {
    if (value == text_) return;
    text_ = std::move(value);
    SetVerticesDirty();
}

void Text::SetFont(std::string name) {
    if (name == font_) return;
    font_ = std::move(name);
    SetAllDirty();
}

void Text::SetFontSize(int size) {
    // Clamped before the comparison, so a negative size counts as 0, at which OnPopulateMesh draws
    // nothing.
    size = std::max(size, 0);
    if (size == fontSize_) return;
    fontSize_ = size;
    SetVerticesDirty();
}

void Text::SetFontStyle(FontStyle s) {
    if (s == fontStyle_) return;
    fontStyle_ = s;
    SetVerticesDirty();
}

void Text::SetAlignment(TextAnchor a) {
    if (a == alignment_) return;
    alignment_ = a;
    SetVerticesDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
    if (mode == horizontalOverflow_) return;
    horizontalOverflow_ = mode;
    SetVerticesDirty();
}

void Text::SetVerticalOverflow(VerticalWrapMode mode) {
    if (mode == verticalOverflow_) return;
    verticalOverflow_ = mode;
    SetVerticesDirty();
}

void Text::SetLineSpacing(float spacing) {
    // NaN is unequal even to itself, so without the finite test it would be stored and mark the
    // vertices dirty on each call.
    if (!std::isfinite(spacing) || spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    SetVerticesDirty();
}

void Text::SetResizeTextForBestFit(bool v) {
    if (v == bestFit_) return;
    bestFit_ = v;
    SetVerticesDirty();
}

void Text::SetResizeTextMinSize(int size) {
    size = std::max(size, 0);
    if (size == minSize_) return;
    minSize_ = size;
    SetVerticesDirty();
}

void Text::SetResizeTextMaxSize(int size) {
    size = std::max(size, 0);
    if (size == maxSize_) return;
    maxSize_ = size;
    SetVerticesDirty();
}

void Text::OnPopulateMesh(UIMesh& mesh) const {
    // Cleared before the early return, so a missing rectangle or zero size leaves an empty mesh.
    mesh.Clear();
    const RectTransform* rt = rectTransform();
    if (rt == nullptr || fontSize_ == 0) return;
    const Rect r = rt->rect();
    const Color c = drawColor();
    bool inTag = false;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text_[i]);
        if (richText_) {
            // Markup such as <b> or <color=#fff> draws nothing.
            if (ch == '<' && text_.find('>', i) != std::string::npos) {
                // Entered only when a closing bracket follows, so "<b>Hi</b>" adds two quads,
                // while the bracket in "a < b" is drawn as a character.
                inTag = true;
                continue;
            }
            if (inTag) {
                if (ch == '>') inTag = false;
                continue;
            }
        }
        // In UTF-8, é is the bytes C3 A9: C3 passes and A9 is skipped, which gives one quad.
        if ((ch & 0xC0) == 0x80) continue;  // continuation byte of a multi-byte character
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') continue;
        mesh.AddQuad(r, c);
    }
}

}  // namespace Engine
