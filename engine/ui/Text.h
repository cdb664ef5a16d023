#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/UITypes.h"

namespace Engine {

// A graphic showing a string in a named font. Headless: no glyphs are made; one quad is counted per visible
// character.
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

    void OnPopulateMesh(UIMesh& mesh) const override;

  private:
    std::string text_;
    std::string font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool richText_ = true;
};

}  // namespace Engine
