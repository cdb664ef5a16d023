/*
 * Animates UI components over unscaled time, with one table of running tweens per kind of value.
 * The New methods pack their arguments into an entry for Request, which refuses a second tween of
 * the same kind on one target. Update writes the current values, collects the tweens that have
 * ended and finishes them afterwards; the Stop methods reach the same finishing code early.
 * Finishing takes the tween out of its table before the final value, the deactivation and the
 * callback, so callbacks may stop or start tweens. A serial number tells a tween from a later one
 * on the same target.
 */
#include "framework/ui/TweenManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace TessaroPlatform::UI {

using Engine::Vector4;

namespace {

// Channels go into x, y, z, w as r, g, b, a; the Color case of Write unpacks them in the same
// order.
Vector4 FromColor(const Engine::Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// The kinds walked by StopAll: every kind but rotation.
constexpr TweenManager::TransformType kStopAllKinds[] = {
    TweenManager::TransformType::Position,
    TweenManager::TransformType::Scale,
    TweenManager::TransformType::Color,
    TweenManager::TransformType::Fill,
    TweenManager::TransformType::CanvasGroupAlpha,
    TweenManager::TransformType::TextContent,
};

}  // namespace

// --- Tables
// -------------------------------------------------------------------------------------------------

namespace {

using IndexEntry = std::pair<int, std::size_t>;

// The first entry whose key is not below `key`.
template <typename Index>
auto LowerBound(Index& index, int key) {
    // The index must stay sorted by key for this search; lookups and inserts both rest on it.
    return std::lower_bound(index.begin(), index.end(), key,
                            [](const IndexEntry& entry, int k) { return entry.first < k; });
}

template <typename Index>
auto FindIndex(Index& index, int key) {
    // The lower bound can be a larger key: in an index with keys 3 and 7, a search for 5 stops at
    // 7, so the key is compared before the entry counts as found.
    const auto it = LowerBound(index, key);
    return it != index.end() && it->first == key ? it : index.end();
}

}  // namespace

// The pointer refers into slots, so it holds only until a slot is added or the table is compacted.
const TweenManager::Slot* TweenManager::Table::Find(int key) const {
    const auto it = FindIndex(index, key);
    return it == index.end() ? nullptr : &slots[it->second];
}

TweenManager::Slot* TweenManager::Table::Find(int key) {
    const auto it = FindIndex(index, key);
    return it == index.end() ? nullptr : &slots[it->second];
}

// Inserting at the lower bound keeps the index sorted. A key already present is pointed at its new
// slot instead, which Compact uses when it moves slots.
void TweenManager::Table::Index(int key, std::size_t slot) {
    const auto it = LowerBound(index, key);
    if (it != index.end() && it->first == key)
        it->second = slot;
    else
        index.insert(it, IndexEntry{key, slot});
}

// Takes the key out of the index but leaves a dead slot in place, because erasing it would shift
// later slots and make their index entries wrong. Compact reclaims it later.
void TweenManager::Table::Remove(int key) {
    const auto it = FindIndex(index, key);
    if (it == index.end()) return;
    Slot& slot = slots[it->second];
    slot.live = false;
    slot.target.reset();
    slot.rect = nullptr;
    slot.entry = CurveEntry{};
    index.erase(it);
    ++deadSlots;
}

// Closes the gaps left by Remove, keeping the order of the live slots, and points the index at
// their new places. With slots live, dead, live the third moves to position 1 and the table
// shrinks to two.
void TweenManager::Table::Compact() {
    if (deadSlots == 0) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].live) continue;
        if (out != i) slots[out] = std::move(slots[i]);
        Index(slots[out].key, out);
        ++out;
    }
    slots.resize(out);
    deadSlots = 0;
}

// --- Requests
// -----------------------------------------------------------------------------------------------

bool TweenManager::Request(TransformType kind, Engine::Component* target, CurveEntry entry,
                           float delaySeconds) {
    if (!Engine::IsAlive(target)) {
        Engine::Log::Warning("TweenManager: tween request without a target");
        return false;
    }
    Table& table = TableOf(kind);
    const int key = target->GetInstanceID();
    // The first tween wins: while one of this kind runs or waits on the target, a new request
    // changes nothing and returns false.
    if (table.Find(key) != nullptr) return false;
    entry.startTime = Engine::Time::unscaledTimeAsDouble() + static_cast<double>(delaySeconds);
    // Found once: a UI object's transform is never replaced after creation, and dies with the target.
    Engine::RectTransform* rect =
        kind == TransformType::Position ? dynamic_cast<Engine::RectTransform*>(target->transform()) : nullptr;
    // Without a delay the start value shows at once rather than at the next Update; with a delay
    // the target keeps its present look until the delay is over.
    if (delaySeconds == 0.0f) Write(kind, target, rect, entry, entry.start);
    Slot slot;
    slot.key = key;
    slot.target = target;
    slot.rect = rect;
    slot.serial = ++nextSerial_;
    slot.live = true;
    slot.entry = std::move(entry);
    // size() is the position the push_back below will fill, so the two lines must stay in this
    // order.
    table.Index(key, table.slots.size());
    table.slots.push_back(std::move(slot));
    return true;
}

namespace {
TweenManager::CurveEntry MakeEntry(const Vector4& start, const Vector4& end, float durationSeconds,
                                   TweenManager::Easing easing, TweenManager::LoopMode loopMode,
                                   float loopedDurationSeconds, bool restore, bool disable,
                                   TweenManager::FinishedCallback callback) {
    TweenManager::CurveEntry e;
    e.start = start;
    e.end = end;
    e.durationSeconds = durationSeconds;
    e.easing = easing;
    e.loopMode = loopMode;
    e.loopedDurationSeconds = loopedDurationSeconds;
    e.restoreOriginalValueWhenFinished = restore;
    e.disableWhenFinished = disable;
    e.onFinishedCallback = std::move(callback);
    return e;
}
}  // namespace

// Only x and y of the positions are written, as an anchored position; a target without a
// RectTransform runs its time and callback but does not move.
bool TweenManager::NewPositionCurve(Engine::Graphic* graphic, Engine::Vector3 start, Engine::Vector3 end,
                                    float durationSeconds, Easing easing, float delaySeconds,
                                    LoopMode loopMode, float loopedDurationSeconds,
                                    bool restoreOriginalPosWhenFinished, bool disableWhenFinished,
                                    FinishedCallback onFinishedCallback) {
    return Request(
        TransformType::Position, graphic,
        MakeEntry(Vector4(start), Vector4(end), durationSeconds, easing, loopMode, loopedDurationSeconds,
                  restoreOriginalPosWhenFinished, disableWhenFinished, std::move(onFinishedCallback)),
        delaySeconds);
}

// Values are local Euler angles. StopAll leaves these tweens running, so they need
// StopRotationCurve to end early.
bool TweenManager::NewRotationCurve(Engine::Graphic* graphic, Engine::Vector3 start, Engine::Vector3 end,
                                    float durationSeconds, Easing easing, float delaySeconds,
                                    LoopMode loopMode, float loopedDurationSeconds,
                                    bool restoreOriginalRotWhenFinished, bool disableWhenFinished,
                                    FinishedCallback onFinishedCallback) {
    return Request(
        TransformType::Rotation, graphic,
        MakeEntry(Vector4(start), Vector4(end), durationSeconds, easing, loopMode, loopedDurationSeconds,
                  restoreOriginalRotWhenFinished, disableWhenFinished, std::move(onFinishedCallback)),
        delaySeconds);
}

bool TweenManager::NewScaleCurve(Engine::Graphic* graphic, Engine::Vector3 start, Engine::Vector3 end,
                                 float durationSeconds, Easing easing, float delaySeconds, LoopMode loopMode,
                                 float loopedDurationSeconds, bool restoreOriginalScaleWhenFinished,
                                 bool disableWhenFinished, FinishedCallback onFinishedCallback) {
    return Request(
        TransformType::Scale, graphic,
        MakeEntry(Vector4(start), Vector4(end), durationSeconds, easing, loopMode, loopedDurationSeconds,
                  restoreOriginalScaleWhenFinished, disableWhenFinished, std::move(onFinishedCallback)),
        delaySeconds);
}

// Color tweens, alpha tweens and blinks share one table, so a graphic can run only one of them at
// a time.
bool TweenManager::NewColorCurve(Engine::Graphic* graphic, Engine::Color start, Engine::Color end,
                                 float durationSeconds, Easing easing, float delaySeconds, LoopMode loopMode,
                                 float loopedDurationSeconds, bool restoreOriginalColorWhenFinished,
                                 bool disableWhenFinished, FinishedCallback onFinishedCallback) {
    return Request(
        TransformType::Color, graphic,
        MakeEntry(FromColor(start), FromColor(end), durationSeconds, easing, loopMode, loopedDurationSeconds,
                  restoreOriginalColorWhenFinished, disableWhenFinished, std::move(onFinishedCallback)),
        delaySeconds);
}

bool TweenManager::NewColorCurveAlpha(Engine::Graphic* graphic, float start, float end, float durationSeconds,
                                      Easing easing, float delaySeconds, LoopMode loopMode,
                                      float loopedDurationSeconds, bool restoreAlphaWhenFinished,
                                      bool disableWhenFinished, FinishedCallback onFinishedCallback) {
    // A dead graphic has no color to read; the null request logs the warning and returns false.
    if (!Engine::IsAlive(graphic)) return Request(TransformType::Color, nullptr, CurveEntry{}, 0);
    // Only alpha changes, but Write sets the whole color, so red, green and blue are held at the
    // values read here for as long as the tween runs.
    Engine::Color from = graphic->color();
    Engine::Color to = from;
    from.a = start;
    to.a = end;
    return NewColorCurve(graphic, from, to, durationSeconds, easing, delaySeconds, loopMode,
                         loopedDurationSeconds, restoreAlphaWhenFinished, disableWhenFinished,
                         std::move(onFinishedCallback));
}

bool TweenManager::NewColorCurveBlink(Engine::Graphic* graphic, float blinksPerSecond, float durationSeconds,
                                      float delaySeconds, bool restoreAlphaWhenFinished,
                                      bool disableWhenFinished, FinishedCallback onFinishedCallback) {
    if (!Engine::IsAlive(graphic)) return Request(TransformType::Color, nullptr, CurveEntry{}, 0);
    const Engine::Color from = graphic->color();
    Engine::Color to = from;
    to.a = 0.0f;
    // One blink is a pass out and a pass back, so a pass lasts half a blink: at 2 blinks per
    // second 1 / (2 * 2) = 0.25 seconds. durationSeconds becomes the looped duration, the total
    // time. The end color has alpha 0, so without the restore flag the graphic finishes invisible.
    return NewColorCurve(graphic, from, to, 1.0f / (2.0f * blinksPerSecond), Easing::Linear, delaySeconds,
                         LoopMode::PingPong, durationSeconds, restoreAlphaWhenFinished, disableWhenFinished,
                         std::move(onFinishedCallback));
}

bool TweenManager::NewFillCurve(Engine::Image* image, float start, float end, float durationSeconds,
                                Easing easing, float delaySeconds, LoopMode loopMode,
                                float loopedDurationSeconds, bool restoreOriginalFillWhenFinished,
                                bool disableWhenFinished, FinishedCallback onFinishedCallback) {
    // A single number travels in x; Write does not use the other three components for this kind.
    return Request(TransformType::Fill, image,
                   MakeEntry(Vector4(start, 0, 0, 0), Vector4(end, 0, 0, 0), durationSeconds, easing,
                             loopMode, loopedDurationSeconds, restoreOriginalFillWhenFinished,
                             disableWhenFinished, std::move(onFinishedCallback)),
                   delaySeconds);
}

bool TweenManager::NewCanvasGroupAlphaCurve(Engine::CanvasGroup* canvasGroup, float start, float end,
                                            float durationSeconds, Easing easing, float delaySeconds,
                                            LoopMode loopMode, float loopedDurationSeconds,
                                            bool restoreOriginalAlphaWhenFinished, bool disableWhenFinished,
                                            FinishedCallback onFinishedCallback) {
    return Request(TransformType::CanvasGroupAlpha, canvasGroup,
                   MakeEntry(Vector4(start, 0, 0, 0), Vector4(end, 0, 0, 0), durationSeconds, easing,
                             loopMode, loopedDurationSeconds, restoreOriginalAlphaWhenFinished,
                             disableWhenFinished, std::move(onFinishedCallback)),
                   delaySeconds);
}

bool TweenManager::NewTextContentCurve(Engine::Text* text, float durationSeconds, Easing easing,
                                       float delaySeconds, LoopMode loopMode, float loopedDurationSeconds,
                                       bool restoreOriginalTextWhenFinished, bool disableWhenFinished,
                                       FinishedCallback onFinishedCallback, std::string format,
                                       std::vector<std::any> args) {
    // The tween runs from 0 to 1 in x, and Write gives that progress to EvaluateText, which builds
    // the text.
    CurveEntry e = MakeEntry(Vector4(0, 0, 0, 0), Vector4(1, 0, 0, 0), durationSeconds, easing, loopMode,
                             loopedDurationSeconds, restoreOriginalTextWhenFinished, disableWhenFinished,
                             std::move(onFinishedCallback));
    e.textCurveFormat = std::move(format);
    e.textCurveArgs = std::move(args);
    return Request(TransformType::TextContent, text, std::move(e), delaySeconds);
}

// --- Queries and stops
// --------------------------------------------------------------------------------------

bool TweenManager::Has(TransformType kind, const Engine::Component* target) const {
    // A destroyed target counts as having no tween, although its slot may remain until the next
    // Update.
    if (!Engine::IsAlive(target)) return false;
    return TableOf(kind).Find(target->GetInstanceID()) != nullptr;
}

bool TweenManager::HasPositionCurve(const Engine::Graphic* graphic) const {
    return Has(TransformType::Position, graphic);
}
bool TweenManager::HasRotationCurve(const Engine::Graphic* graphic) const {
    return Has(TransformType::Rotation, graphic);
}
bool TweenManager::HasScaleCurve(const Engine::Graphic* graphic) const {
    return Has(TransformType::Scale, graphic);
}
bool TweenManager::HasColorCurve(const Engine::Graphic* graphic) const {
    return Has(TransformType::Color, graphic);
}
bool TweenManager::HasFillCurve(const Engine::Image* image) const {
    return Has(TransformType::Fill, image);
}
bool TweenManager::HasCanvasGroupAlphaCurve(const Engine::CanvasGroup* canvasGroup) const {
    return Has(TransformType::CanvasGroupAlpha, canvasGroup);
}
bool TweenManager::HasTextContentCurve(const Engine::Text* textComponent) const {
    return Has(TransformType::TextContent, textComponent);
}

// Stopping completes the tween: the end value, or the start value with the restore flag, is
// written and the callback runs. The other Stop methods do the same for their kind.
void TweenManager::StopPositionCurve(const Engine::Graphic* graphic) {
    Finish(TransformType::Position, graphic);
}
void TweenManager::StopRotationCurve(const Engine::Graphic* graphic) {
    Finish(TransformType::Rotation, graphic);
}
void TweenManager::StopScaleCurve(const Engine::Graphic* graphic) {
    Finish(TransformType::Scale, graphic);
}
void TweenManager::StopColorCurve(const Engine::Graphic* graphic) {
    Finish(TransformType::Color, graphic);
}
void TweenManager::StopFillCurve(const Engine::Image* image) {
    Finish(TransformType::Fill, image);
}
void TweenManager::StopCanvasGroupAlphaCurve(const Engine::CanvasGroup* canvasGroup) {
    Finish(TransformType::CanvasGroupAlpha, canvasGroup);
}
void TweenManager::StopTextContentCurve(const Engine::Text* textComponent) {
    Finish(TransformType::TextContent, textComponent);
}

bool TweenManager::HasTweensActive() const {
    for (const Table& table : tables_) {
        if (table.Live() == 0) continue;
        for (const Slot& slot : table.slots) {
            // A tween still waiting for its delay counts as active; one whose target is gone does
            // not.
            if (slot.live && slot.target) return true;
        }
    }
    return false;
}

std::size_t TweenManager::Count(TransformType kind) const {
    std::size_t n = 0;
    for (const Slot& slot : TableOf(kind).slots) {
        if (slot.live && slot.target) ++n;
    }
    return n;
}

// Ends a tween early by the same path as Update. Nothing happens when the target is gone or has no
// tween of this kind.
void TweenManager::Finish(TransformType kind, const Engine::Component* target) {
    if (!Engine::IsAlive(target)) return;
    const Slot* slot = TableOf(kind).Find(target->GetInstanceID());
    if (slot != nullptr) FinishKey(kind, slot->key, slot->serial);
}

void TweenManager::FinishKey(TransformType kind, int key, std::uint64_t serial) {
    Table& table = TableOf(kind);
    Slot* slot = table.Find(key);
    // Gone already, or replaced by a newer tween of the same target (started by an earlier callback).
    if (slot == nullptr || slot->serial != serial) return;
    // Target, rect and entry are taken out first: Remove clears the slot, and tweens started by a
    // handler may make the slots vector reallocate.
    Engine::Component* target = slot->target.get();
    Engine::RectTransform* rect = slot->rect;
    CurveEntry entry = std::move(slot->entry);
    // Leaves the table before anything is written or deactivated: a disable handler that stops or queries
    // this tween must not finish it a second time (and call its callback twice).
    table.Remove(key);
    if (target == nullptr) return;  // the target was destroyed: nothing to write, nobody to tell
    Write(kind, target, rect, entry, entry.end);
    // The start value restored here is the one given in the request, not what the target showed
    // before it.
    Write(kind, target, rect, entry, entry.restoreOriginalValueWhenFinished ? entry.start : entry.end);
    if (entry.disableWhenFinished) target->gameObject()->SetActive(false);
    // Comes last, so the callback finds the table free and may start a new tween of this kind on
    // the same target.
    if (entry.onFinishedCallback) entry.onFinishedCallback();
}

void TweenManager::StopAll() {
    // Keys and serials are noted before anything is finished, because callbacks can add slots
    // during the walk. The list is made kind by kind: a Position callback that starts a Scale
    // tween sees it stopped too, since Scale comes later, while a new Position tween survives.
    std::vector<Noted> keys;
    for (TransformType kind : kStopAllKinds) {
        keys.clear();
        for (const Slot& slot : TableOf(kind).slots) {
            if (slot.live) keys.push_back({slot.key, slot.serial});
        }
        for (const Noted& n : keys)
            FinishKey(kind, n.key, n.serial);
    }
}

// --- Text
// ---------------------------------------------------------------------------------------------------

namespace {

const std::string* AsText(const std::any& value) {
    return std::any_cast<std::string>(&value);
}
// A C string counts as text as well.
bool TextOf(const std::any& value, std::string& out) {
    if (const std::string* s = AsText(value)) {
        out = *s;
        return true;
    }
    // A string literal put into std::any is stored as const char*, which the std::string test
    // above does not match. A null pointer becomes an empty text.
    if (const char* const* c = std::any_cast<const char*>(&value)) {
        out = *c ? *c : "";
        return true;
    }
    return false;
}

int RoundToIntHalfEven(float value) {
    const double r = Engine::RoundHalfToEven(static_cast<double>(value));
    // The negated comparison lets NaN fail and give the smallest int. Values out of range are
    // clamped, since casting them would be undefined. Halves go to the even neighbour: 2.5 gives
    // 2, 3.5 gives 4.
    if (!(r > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (!(r < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

// The typed-in word: the end word's first letters up to the typing position, then one cycling letter.
std::string TypedWord(const std::string& startText, const std::string& endText, float t) {
    const int length = static_cast<int>(endText.size());
    if (length == 0) return {};
    const float tc = Engine::Mathf::Clamp01(t);
    // At the end the exact word is returned, because the code below always closes with a cycling
    // letter.
    if (Engine::Mathf::Approximately(tc, 1.0f)) return endText;
    const auto startLength = static_cast<float>(startText.size());
    // Only the length of the start text matters, not its letters. From an empty start to "Hello"
    // at t = 0.5, 0 + 5 * 0.5 = 2.5 rounds to k = 2, so one letter is shown and the cycling letter
    // takes the second place.
    int k = RoundToIntHalfEven(startLength + (static_cast<float>(length) - startLength) * tc);
    k = Engine::Mathf::Clamp(k, 0, length);
    const int shown = k - 1 > 0 ? k - 1 : 0;
    // Where t lies inside the current letter's step of 1 / length, from 0 to 1.
    const float steps = tc * static_cast<float>(length);
    const float p = steps - std::floor(steps);
    const bool upper =
        std::isupper(static_cast<unsigned char>(endText[static_cast<std::size_t>(shown)])) != 0;
    // p is below 1, so the letter runs from a to y within each step, in the case of the letter it
    // stands for. At p = 0.5 it is a + 12 = m, which makes "Hm" out of "Hello" in the example
    // above.
    const char letter = static_cast<char>((upper ? 'A' : 'a') + static_cast<int>(p * 25.0f));
    std::string value = endText.substr(0, static_cast<std::size_t>(shown));
    value.push_back(letter);
    return value;
}

}  // namespace

std::string TweenManager::EvaluateText(float t, const std::string& format,
                                       const std::vector<std::any>& args) {
    // The first half of args holds the start values, the second half the end values. With 0, a,
    // 10, b there are two pairs, 0 to 10 and a to b; an odd last argument is not used.
    const std::size_t pairs = args.size() / 2;
    const float tc = Engine::Mathf::Clamp01(t);
    // Texts are kept here: the formatter's arguments only view them. Reserved, so they never move.
    std::vector<std::string> texts;
    texts.reserve(pairs);
    std::vector<Engine::FormatArg> values;
    values.reserve(pairs);
    for (std::size_t i = 0; i < pairs; ++i) {
        const std::any& from = args[i];
        const std::any& to = args[pairs + i];
        std::string fromText;
        std::string toText;
        if (const int* a = std::any_cast<int>(&from)) {
            if (const int* b = std::any_cast<int>(&to)) {
                // Ints are interpolated as floats and rounded: 0 to 10 at 0.25 gives 2.5, shown as
                // 2.
                values.emplace_back(RoundToIntHalfEven(
                    Engine::Mathf::Lerp(static_cast<float>(*a), static_cast<float>(*b), tc)));
                continue;
            }
        } else if (const float* fa = std::any_cast<float>(&from)) {
            if (const float* b = std::any_cast<float>(&to)) {
                values.emplace_back(Engine::Mathf::Lerp(*fa, *b, tc));
                continue;
            }
        } else if (TextOf(from, fromText) && TextOf(to, toText)) {
            texts.push_back(TypedWord(fromText, toText, t));
            values.emplace_back(std::string_view(texts.back()));
            continue;
        }
        // Any other type, or an end value of another type than its start: an empty value.
        values.emplace_back(std::string_view());
    }
    return Engine::FormatList(format, values);
}

// --- Frame
// --------------------------------------------------------------------------------------------------

void TweenManager::Write(TransformType kind, Engine::Component* target, Engine::RectTransform* rect,
                         const CurveEntry& entry, const Vector4& value) {
    // The static casts below hold only because each New method stores its own component type under
    // its kind; a new kind needs the same pairing.
    switch (kind) {
        case TransformType::Position:
            if (rect != nullptr) rect->SetAnchoredPosition(Engine::Vector2(value.x, value.y));
            break;
        case TransformType::Rotation:
            target->transform()->SetLocalEulerAngles(Engine::Vector3(value.x, value.y, value.z));
            break;
        case TransformType::Scale:
            target->transform()->SetLocalScale(Engine::Vector3(value.x, value.y, value.z));
            break;
        case TransformType::Color:
            static_cast<Engine::Graphic*>(target)->SetColor(
                Engine::Color(value.x, value.y, value.z, value.w));
            break;
        case TransformType::Fill:
            static_cast<Engine::Image*>(target)->SetFillAmount(value.x);
            break;
        case TransformType::CanvasGroupAlpha:
            static_cast<Engine::CanvasGroup*>(target)->SetAlpha(value.x);
            break;
        case TransformType::TextContent:
            static_cast<Engine::Text*>(target)->SetText(
                EvaluateText(value.x, entry.textCurveFormat, entry.textCurveArgs));
            break;
    }
}

void TweenManager::Update() {
    const double now = Engine::Time::unscaledTimeAsDouble();
    for (int k = 0; k < kKinds; ++k) {
        Table& table = tables_[k];
        table.Compact();
        std::vector<Noted>& expired = expired_[k];
        expired.clear();
        const auto kind = static_cast<TransformType>(k);
        for (Slot& slot : table.slots) {
            Engine::Component* target = slot.target.get();
            if (target == nullptr) {
                expired.push_back({slot.key, slot.serial});  // dropped quietly when finished
                continue;
            }
            const CurveEntry& e = slot.entry;
            // Still waiting. At the exact start time nothing is written either; without a delay,
            // Request has already shown the start value.
            if (!(now > e.startTime)) continue;
            const double elapsed = now - e.startTime;
            // Loop modes run for loopedDurationSeconds in total, with durationSeconds as the
            // length of one pass.
            const double length = e.loopMode == LoopMode::None ? e.durationSeconds : e.loopedDurationSeconds;
            if (elapsed >= length) {
                // Only noted here: finishing runs callbacks, which may push into this vector and
                // would break the loop over it.
                expired.push_back({slot.key, slot.serial});
                continue;
            }
            float u = 1.0f;  // a pass of no length shows its end value
            if (e.durationSeconds > 0.0f) {
                // With passes of 0.5 seconds, 0.8 elapsed is 1.6 passes: whole 1, fraction 0.6.
                // PingPong turns that into 1 - 0.6 = 0.4 on its way back, while another loop mode
                // uses 0.6 as it is.
                const double passes = elapsed / e.durationSeconds;
                const double whole = std::floor(passes);
                double fraction = passes - whole;
                if (e.loopMode == LoopMode::None) {
                    fraction = passes;
                } else if (e.loopMode == LoopMode::PingPong) {
                    // Half of an odd number has a fraction, which makes this a parity test on the
                    // double without a cast to an integer.
                    const double half = whole * 0.5;
                    if (half != std::floor(half)) fraction = 1.0 - fraction;  // odd passes run backwards
                }
                u = static_cast<float>(fraction);
            }
            Write(kind, target, slot.rect, e, GetPositionCurve(e.start, e.end, u, e.easing));
        }
    }
    // Runs after every kind has been walked, so no loop over slots is open while callbacks change
    // the tables. A tween that an earlier callback stopped or replaced fails the check in
    // FinishKey and is skipped.
    for (int k = 0; k < kKinds; ++k) {
        const auto kind = static_cast<TransformType>(k);
        // Callbacks may start tweens of this kind, which push into the table but never into this list.
        for (const Noted& n : expired_[k])
            FinishKey(kind, n.key, n.serial);
    }
}

}  // namespace TessaroPlatform::UI
