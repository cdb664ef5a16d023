#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/UITypes.h"

namespace Engine {

// A graphic showing a string in a named font, laid out in its rectangle: lines broken at spaces or not
// (horizontalOverflow), lines below the rectangle left out or not (verticalOverflow), placed by the
// alignment. With best fit the size is the largest from resizeTextMinSize to resizeTextMaxSize at which the
// text fits (the minimum when none does), instead of fontSize. Headless: no glyphs are made; one quad is
// counted per visible character.
class Text : public Graphic {
  public:
    enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

    const std::string& text() const { return text_; }
    void SetText(std::string value);
    const std::string& font() const { return font_; }
    void SetFont(std::string name);
    int fontSize() const { return fontSize_; }
    // At least 0.
    void SetFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    bool supportRichText() const { return richText_; }
    void SetSupportRichText(bool v) { richText_ = v; }
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    // Line to line distance as a multiple of the font's own.
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    bool resizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool v);
    int resizeTextMinSize() const { return minSize_; }
    // At least 0.
    void SetResizeTextMinSize(int size);
    int resizeTextMaxSize() const { return maxSize_; }
    // At least 0.
    void SetResizeTextMaxSize(int size);

    void OnPopulateMesh(UIMesh& mesh) const override;

  private:
    std::string text_;
    std::string font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool richText_ = true;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    float lineSpacing_ = 1.0f;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;
};

}  // namespace Engine
