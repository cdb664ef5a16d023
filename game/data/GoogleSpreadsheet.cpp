/*
 * Fetches worksheets as JSON arrays over HTTP and serves them from local copies between refreshes.
 * GetData ties the parts together: while a sheet's stored refresh time is recent enough it reads
 * the offline copies, otherwise it starts Download, a routine that runs across frames, saves the
 * array when caching is on and then calls back. Offline reads try the cache file first and the
 * built-in file second. A successful save also writes the refresh time to the settings store,
 * which the next GetData depends on. An empty sheet name stands for the first entry of
 * worksheetNames.
 */
#include "game/data/GoogleSpreadsheet.h"

#include <charconv>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/GameConfig.h"
#include "engine/platform/Http.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SettingsStore.h"
#include "game/data/NrbfString.h"

namespace Tessaro {
namespace {

constexpr std::string_view kLogPrefix = "[GoogleSpreadsheets]";
// A cache file holds at most a download (which the HTTP client caps) and the few bytes of its records.
constexpr std::size_t kMaxCopyBytes = Engine::HttpRequest::kMaxBodyBytes + 64;
// The top two bits of a stored time carry its date kind; the 62 bits below them are the ticks.
constexpr std::int64_t kKindMask = std::int64_t{3} << 62;

std::int64_t UtcNowTicks() {
    return Engine::WallClock::Current().UtcNow().UtcTicks();
}

// The sheet text as a JSON tree, or nothing when it is not JSON (or too deep or too large for the reader).
std::optional<Engine::JsonValue> ParseJson(std::string_view text) {
    // The parser reports bad input by throwing. Turning that into an empty result lets a broken
    // download or copy be handled like a missing one.
    try {
        return Engine::Json::Parse(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

// Read from the game configuration at each call, so the component holds no copy of it.
std::string GoogleSpreadsheet::PASSWORD() {
    return Engine::GameConfig::Get(kPasswordSetting);
}

// Keeps the object across scene loads, so a download begun in one scene can finish in the next.
void GoogleSpreadsheet::Awake() {
    Engine::DontDestroyOnLoad(gameObject());
}

std::string GoogleSpreadsheet::worksheetName() const {
    return worksheetNames.empty() ? std::string() : worksheetNames.front();
}

// Replaces only the default, which is the first entry; further names in the list keep their
// places.
void GoogleSpreadsheet::SetWorksheetName(std::string name) {
    if (worksheetNames.empty())
        worksheetNames.push_back(std::move(name));
    else
        worksheetNames.front() = std::move(name);
}

std::string GoogleSpreadsheet::SheetOrDefault(std::string_view workSheetName) const {
    return workSheetName.empty() ? worksheetName() : std::string(workSheetName);
}

// Finds the object by name or creates it, and adds the component only when it is missing, so
// repeated calls with one name share an instance. The name matters beyond the lookup: FileName
// makes it part of the sheet file names.
GoogleSpreadsheet* GoogleSpreadsheet::GetInstance(std::string_view instanceName) {
    Engine::GameObject* object = Engine::Find(instanceName);
    if (object == nullptr) object = Engine::GameObject::Create(std::string(instanceName));
    if (auto* found = object->GetComponent<GoogleSpreadsheet>()) return found;
    return object->AddComponent<GoogleSpreadsheet>();
}

// --- the request ----------------------------------------------------------------------------------------

std::string GoogleSpreadsheet::EncodeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // Works byte by byte, so a multi-byte character becomes several escapes. "a b&c" turns into
    // "a%20b%26c".
    for (const char c : value) {
        // Without the unsigned cast, a byte above 0x7F could be negative where char is signed, and
        // the shift below would index outside kHex.
        const auto b = static_cast<unsigned char>(c);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                                b == '-' || b == '.' || b == '_' || b == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0x0F]);
        }
    }
    return out;
}

// Each value is encoded, so an "&" or "=" inside a sheet name cannot start another parameter.
// webServiceUrl is used as it stands and the "?" is added here, so it must not bring a query of
// its own.
std::string GoogleSpreadsheet::GetConnectionUrl(std::string_view workSheetName) const {
    return webServiceUrl + "?ssid=" + EncodeQueryValue(spreadsheetId) +
           "&sheet=" + EncodeQueryValue(SheetOrDefault(workSheetName)) +
           "&pass=" + EncodeQueryValue(PASSWORD()) + "&device=" + EncodeQueryValue(GetDeviceId()) +
           "&action=GetData";
}

std::string GoogleSpreadsheet::GetDeviceId() {
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    // A stored tag wins over the platform's serial, so once the default has been stored the serial
    // is not asked for again.
    if (store.HasKey(USER_KEY)) return store.GetString(USER_KEY);
    const std::optional<Engine::BridgeValue> serial =
        Engine::AndroidBridge::GetStatic("android.os.Build", "SERIAL");
    if (!serial) return std::string();  // no bridge (the desktop): no tag
    std::string text;
    if (const auto* s = std::get_if<std::string>(&*serial)) {
        text = *s;
    } else if (!std::holds_alternative<std::monostate>(*serial)) {
        return std::string();  // a field that is not text cannot be read as the serial
    }
    // A real serial is returned without being stored. Only an empty or null one leads to the
    // default tag, which is then stored for later calls.
    if (!text.empty()) return text;
    store.SetString(USER_KEY, ANDROID_DEFAULT_DEVICE_ID);
    return std::string(ANDROID_DEFAULT_DEVICE_ID);
}

// --- download -------------------------------------------------------------------------------------------

void GoogleSpreadsheet::GetOnlineData(CallBack callBack, ErrorCallBack errorCallBack,
                                      std::string_view workSheetName) {
    // The sheet name is turned into an owned string before the routine starts, because the
    // caller's view may be gone by the time the routine resumes.
    StartRoutine(Download(SheetOrDefault(workSheetName), std::move(callBack), std::move(errorCallBack)));
}

// The parameters are taken by value so that they live in the coroutine's frame across its
// suspensions. Both failure and success end in at most one callback.
Engine::Routine GoogleSpreadsheet::Download(std::string sheet, CallBack callBack,
                                            ErrorCallBack errorCallBack) {
    std::string message;
    std::string text;
    if (!Engine::IsSafeName(sheet)) {
        // Such a name could never be cached; it is refused before anything is sent.
        message = "Invalid sheet name \"" + sheet + "\"";
        // Waiting a frame keeps the error callback from running inside the caller's own call, just
        // as on the request path.
        co_await Engine::NextFrame{};
    } else {
        const std::shared_ptr<Engine::HttpRequest> request =
            Engine::HttpRequest::Get(GetConnectionUrl(sheet));
        // The wait comes before the test, so even a request that finishes at once reports a frame
        // later at the earliest.
        do {
            co_await Engine::NextFrame{};
        } while (!request->isDone());
        // The transport error is tested before the text, so a failed request is reported as a
        // connection error and not as an empty response.
        if (!request->error().empty()) {
            message = "Connection error " + gameObject()->name() + " (GameObject)" + request->error();
        } else if (request->text().empty()) {
            message = "The response is empty";
        } else {
            text = request->text();
        }
    }

    // The message doubles as the failure flag: empty means there is text to parse. A text that is
    // not a JSON array sets it too and falls through to the shared error exit.
    if (message.empty()) {
        std::optional<Engine::JsonValue> data = ParseJson(text);
        if (data && data->is_array()) {
            // The result of the save is ignored on purpose of delivery: a cache that cannot be
            // written still leaves the caller with the downloaded data.
            if (cache) SaveTempData(sheet, *data);
            // Nothing of this component is touched after the callback, which may destroy it.
            if (callBack) callBack(*data);
            co_return;
        }
        message = "The json format is not a Json Array : " + text;
    }
    LogError(message);
    if (errorCallBack) errorCallBack();
}

// --- copies ---------------------------------------------------------------------------------------------

std::optional<std::string> GoogleSpreadsheet::FileName(std::string_view sheet) const {
    // Both parts end up in a path, so each has to pass the name check first. An object "Data" and
    // a sheet "Cars" give "Data_Cars".
    const std::string& object = gameObject()->name();
    if (!Engine::IsSafeName(object)) {
        LogError("Invalid object name \"" + object + "\" for sheet files");
        return std::nullopt;
    }
    if (!Engine::IsSafeName(sheet)) {
        LogError("Invalid sheet name \"" + std::string(sheet) + "\"");
        return std::nullopt;
    }
    return object + "_" + std::string(sheet);
}

std::optional<std::filesystem::path> GoogleSpreadsheet::CacheFilePath(std::string_view workSheetName) const {
    std::optional<std::string> name = FileName(SheetOrDefault(workSheetName));
    if (!name) return std::nullopt;
    return Engine::Paths::CacheDir() / (*name + std::string(CACHE_FILE_EXTENSION));
}

// Uses the same base name as the cache file but adds no extension, so a built-in file must be
// named exactly like "Data_Cars".
std::optional<std::filesystem::path> GoogleSpreadsheet::BuiltinFilePath(
    std::string_view workSheetName) const {
    std::optional<std::string> name = FileName(SheetOrDefault(workSheetName));
    if (!name) return std::nullopt;
    return Engine::Paths::BuiltinDataDir() / std::string(kBuiltinSheetsFolder) / *name;
}

std::optional<Engine::JsonValue> GoogleSpreadsheet::ReadCopy(
    const std::optional<std::filesystem::path>& file) {
    // An absent path means the name was refused, and FileName has already logged that.
    if (!file) return std::nullopt;
    std::error_code ec;
    // A missing file is normal before the first download, so it is not logged. The error_code
    // overload makes a failed check count as missing instead of throwing.
    if (!std::filesystem::exists(*file, ec)) return std::nullopt;
    std::optional<std::string> bytes = Engine::ReadFile(*file, kMaxCopyBytes);
    if (!bytes) {
        LogError("Failed to deserialize. Reason: the file cannot be read");
        return std::nullopt;
    }
    return ReadCopyBytes(*bytes);
}

// A copy is an NRBF string record whose text is JSON, so it is unwrapped first and parsed second.
// JSON that is not an array gives no data, without a log line.
std::optional<Engine::JsonValue> GoogleSpreadsheet::ReadCopyBytes(std::string_view bytes) {
    std::string reason;
    std::optional<std::string> text = DecodeNrbfString(bytes, &reason);
    if (!text) {
        LogError("Failed to deserialize. Reason: " + reason);
        return std::nullopt;
    }
    std::optional<Engine::JsonValue> data = ParseJson(*text);
    if (!data || !data->is_array()) return std::nullopt;
    return data;
}

std::optional<Engine::JsonValue> GoogleSpreadsheet::GetTempData(std::string_view workSheetName) {
    return ReadCopy(CacheFilePath(workSheetName));
}

std::optional<Engine::JsonValue> GoogleSpreadsheet::GetResourcesData(std::string_view workSheetName) {
    return ReadCopy(BuiltinFilePath(workSheetName));
}

std::optional<Engine::JsonValue> GoogleSpreadsheet::GetOfflineData(std::string_view workSheetName) {
    // A cache file that exists but cannot be decoded also yields nothing here, so the built-in
    // copy covers damage as well as absence.
    if (std::optional<Engine::JsonValue> cached = GetTempData(workSheetName)) return cached;
    return GetResourcesData(workSheetName);
}

bool GoogleSpreadsheet::SaveTempData(std::string_view workSheetName, const Engine::JsonValue& data) {
    // The name is resolved once, so the file and the refresh time written below belong to the same
    // sheet.
    const std::string sheet = SheetOrDefault(workSheetName);
    const std::optional<std::filesystem::path> file = CacheFilePath(sheet);
    if (!file) return false;
    std::string bytes;
    try {
        bytes = EncodeNrbfString(Engine::Json::Dump(data));
    } catch (const std::exception& e) {
        LogError(std::string("Failed to serialize. Reason: ") + e.what());
        return false;
    }
    // A refresh time is stored only for a copy that is really in the cache.
    if (!Engine::WriteFileAtomic(*file, bytes)) {
        LogError("Failed to serialize. Reason: the cache file cannot be written");
        return false;
    }
    SavePromotionsCacheExpirationDate(sheet);
    return true;
}

// With caching off nothing is written and the result is false, the same as for a failed save.
bool GoogleSpreadsheet::SaveData(std::string_view workSheetName, const Engine::JsonValue& data) {
    return cache && SaveTempData(workSheetName, data);
}

bool GoogleSpreadsheet::DeleteTempData(std::string_view workSheetName) {
    const std::optional<std::filesystem::path> file = CacheFilePath(workSheetName);
    if (!file) return false;
    std::error_code ec;
    // A file that is not there counts as deleted, so calling this twice succeeds both times.
    if (!std::filesystem::exists(*file, ec)) return true;
    // The ".meta" companion goes along with the file. A missing companion is no failure, because
    // remove sets an error only when the deletion itself fails. The first error ends the loop.
    for (const std::filesystem::path& path : {*file, std::filesystem::path(file->string() + ".meta")}) {
        std::filesystem::remove(path, ec);
        if (ec) {
            LogError("Failed to delete file " + path.string() + ". Reason: " + ec.message());
            return false;
        }
    }
    return true;
}

// --- refresh times --------------------------------------------------------------------------------------

std::string GoogleSpreadsheet::GetCacheExpirationKey(std::string_view workSheetName) const {
    // The application version is part of the key, so after an update no stored time is found and
    // each sheet is due for a refresh.
    return SheetOrDefault(workSheetName) + "_" + std::string(Engine::Application::version()) + "_" +
           std::string(LAST_REFRESH_DATE_SUFFIX_KEY);
}

// What is stored is the moment of the save, not a moment of expiry; CheckIsMustRefreshData adds
// the lifetime when it compares. Changing refreshDataFrequency therefore also affects copies
// already saved.
void GoogleSpreadsheet::SavePromotionsCacheExpirationDate(std::string_view workSheetName) {
    const std::int64_t value = UtcNowTicks() | kUtcKindFlag;
    Engine::SettingsStore::Instance().SetString(GetCacheExpirationKey(workSheetName), std::to_string(value));
}

Engine::DateTime GoogleSpreadsheet::GetWorksheetCacheExpirationDate(std::string_view workSheetName) {
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    const std::string key = GetCacheExpirationKey(workSheetName);
    if (!store.HasKey(key)) return Engine::DateTime();
    const std::string text = store.GetString(key);
    std::int64_t value = 0;
    // The end pointer is compared as well, since from_chars stops at the first unfit character and
    // would accept "123abc" as 123.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Anything unreadable counts as never refreshed, so the sheet is fetched again.
    if (ec != std::errc() || end != text.data() + text.size()) return Engine::DateTime();
    // The kind bits are removed before the range check, as they would otherwise put the number far
    // above MaxTicks. A negative value has the top bit set, which a time written by this class is
    // not expected to have, so it is refused.
    const std::int64_t ticks = value & ~kKindMask;
    if (value < 0 || ticks > Engine::DateTime::MaxTicks) return Engine::DateTime();
    return Engine::DateTime::FromTicks(ticks, Engine::DateTimeKind::Utc);
}

bool GoogleSpreadsheet::CheckIsMustRefreshData(std::string_view workSheetName) {
    // In ticks, which cannot overflow: the stored time is at most MaxTicks and the lifetime an int of
    // seconds.
    const std::int64_t due =
        GetWorksheetCacheExpirationDate(workSheetName).UtcTicks() +
        static_cast<std::int64_t>(refreshDataFrequency) * Engine::TimeSpan::TicksPerSecond;
    return due <= UtcNowTicks();
}

void GoogleSpreadsheet::GetData(CallBack callBack, ErrorCallBack errorCallBack,
                                std::string_view workSheetName) {
    const std::string sheet = SheetOrDefault(workSheetName);
    // The device tag is personal data: it is logged only while the component's own log lines are on.
    if (DEBUG) Engine::Log::Info("[Googlespreadsheets] device id  : " + GetDeviceId());
    // The lambdas below may run frames later, when the component may be gone. They hold a Ref and
    // test it instead of capturing this.
    Engine::Ref<GoogleSpreadsheet> self(this);
    // Both callbacks are captured by copy, because the originals are moved into the download call
    // further down.
    auto offline = [self, sheet, callBack, errorCallBack] {
        GoogleSpreadsheet* me = self.get();
        std::optional<Engine::JsonValue> data = me ? me->GetOfflineData(sheet) : std::nullopt;
        if (data) {
            if (callBack) callBack(*data);
            return;
        }
        LogError("There has been an error loading cache and resources data");
        if (errorCallBack) errorCallBack();
    };
    // A sheet that is still fresh is answered before GetData returns, while a download answers in
    // a later frame. Callers must cope with both orders.
    if (!CheckIsMustRefreshData(sheet)) {
        offline();
        return;
    }
    GetOnlineData(
        std::move(callBack),
        [self, offline, errorCallBack = std::move(errorCallBack)] {
            GoogleSpreadsheet* me = self.get();
            // After a failed download the offline copies are tried only when caching is on;
            // otherwise, or when the component is gone, the failure goes straight to the caller.
            if (me != nullptr && me->cache) {
                offline();
            } else if (errorCallBack) {
                errorCallBack();
            }
        },
        sheet);
}

// --- log ------------------------------------------------------------------------------------------------

void GoogleSpreadsheet::Log(std::string_view message) {
    // Nothing is written unless DEBUG is on, and the same holds for warnings and errors. Callers
    // therefore learn of failures through return values and callbacks, not through the log.
    if (DEBUG) Engine::Log::Info(std::string(kLogPrefix) + std::string(message));
}

void GoogleSpreadsheet::LogWarning(std::string_view message) {
    if (DEBUG) Engine::Log::Warning(std::string(kLogPrefix) + std::string(message));
}

void GoogleSpreadsheet::LogError(std::string_view message) {
    if (DEBUG) Engine::Log::Error(std::string(kLogPrefix) + std::string(message));
}

}  // namespace Tessaro
