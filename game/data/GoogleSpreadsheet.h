#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/Json.h"
#include "engine/core/Routine.h"

namespace Tessaro {

// Fetches one sheet of the sheet set through the spreadsheet gateway as a JSON array of row objects, keeps
// the last downloaded copy of each sheet in the cache directory, and reads either that copy or the copy built
// into the game's data.
//
// Files, named after the component's object ("DocumentManager") and the sheet:
//   cache copy     <cache dir>/<object>_<sheet>.dat
//   built-in copy  <built-in data dir>/sheets/<object>_<sheet>
// Both hold the sheet's compact JSON text (Engine::Json::Dump) as one string in the format of NrbfString.h.
// Object and sheet names must be letters, digits, "_" and "-" (Engine::IsSafeName): any other name is an
// error, logged, and never becomes a path. A cache file is replaced in one step (a temporary file renamed
// over it).
//
// The refresh time of a sheet is kept in the settings store under "<sheet>_<app
// version>_WorksheetRefreshData" as the decimal text of the UTC time in ticks with bit 62 set (the mark of a
// UTC time).
//
// Main thread only. Downloads never call back from inside the call that starts them.
class GoogleSpreadsheet : public Engine::Behaviour {
  public:
    using CallBack = std::function<void(const Engine::JsonValue&)>;
    using ErrorCallBack = std::function<void()>;

    // Lifetimes of a cached sheet in seconds.
    enum class RefreshFrequency : int {
        ALWAYS = 0,
        HOUR = 3600,
        DAY = 86400,
        WEEK = 604800,
        MONTH = 2592000,
        NEVER = 2147483646,
        CUSTOM = 2147483647,
    };

    static constexpr bool DEBUG = true;
    static constexpr std::string_view USER_KEY = "GoogleSpreadsheetsUserId";
    static constexpr std::string_view LAST_REFRESH_DATE_SUFFIX_KEY = "WorksheetRefreshData";
    static constexpr std::string_view EDITOR_DEFAULT_DEVICE_ID = "EditorTestDevice";
    static constexpr std::string_view ANDROID_DEFAULT_DEVICE_ID = "AndroidTestDevice";
    static constexpr std::string_view IOS_DEFAULT_DEVICE_ID = "IOsTestDevice";
    static constexpr std::string_view CACHE_FILE_EXTENSION = ".dat";
    // Folder of the built-in copies inside the built-in data directory.
    static constexpr std::string_view kBuiltinSheetsFolder = "sheets";
    // Key of the gateway password in the game's settings file (Engine::GameConfig).
    static constexpr std::string_view kPasswordSetting = "gatewayPassword";
    // Bit 62 of a stored refresh time: the time is UTC.
    static constexpr std::int64_t kUtcKindFlag = std::int64_t{1} << 62;

    // The gateway password, from the game's settings file (empty text when it sets none). Never logged.
    static std::string PASSWORD();

    std::string webServiceUrl;  // the gateway endpoint
    std::string spreadsheetId;  // the sheet-set id
    std::vector<std::string> worksheetNames;
    std::string editorDeviceId = std::string(EDITOR_DEFAULT_DEVICE_ID);
    bool cache = true;                 // downloaded sheets are written to the cache
    int refreshDataFrequency = 86400;  // lifetime of a cached sheet in seconds, for GetData

    // The first of worksheetNames (empty text when there is none); every operation given an empty sheet
    // name uses it.
    std::string worksheetName() const;
    void SetWorksheetName(std::string name);

    // The component on the object of that name: the object is made when none exists, the component added
    // when it lacks one.
    static GoogleSpreadsheet* GetInstance(std::string_view instanceName);

    // The request of a sheet: webServiceUrl, then "?ssid=", "&sheet=", "&pass=", "&device=" with their values
    // percent-encoded, then "&action=GetData". It carries the password: never log it.
    std::string GetConnectionUrl(std::string_view workSheetName) const;

    // The device tag sent with requests: the value stored under USER_KEY when there is one; else the device's
    // build serial (not stored); an empty serial gives ANDROID_DEFAULT_DEVICE_ID, which is then stored; when
    // the serial cannot be read (the desktop), empty text, not stored.
    static std::string GetDeviceId();

    // Starts downloading the sheet and returns at once. In a later frame, `callBack` receives the array
    // (after it has been cached when `cache` is on at that moment), or the error is logged and
    // `errorCallBack` runs. Either may be empty.
    void GetOnlineData(CallBack callBack, ErrorCallBack errorCallBack, std::string_view workSheetName = {});

    // The sheet that a copy's file bytes hold (see NrbfString.h); nothing when the bytes are not such a
    // stream (the reason is logged) or when its text is not a JSON array.
    static std::optional<Engine::JsonValue> ReadCopyBytes(std::string_view bytes);

    // The cached copy; nothing when there is none or it is unreadable or not a JSON array.
    std::optional<Engine::JsonValue> GetTempData(std::string_view workSheetName = {});
    // The built-in copy, by the same rules.
    std::optional<Engine::JsonValue> GetResourcesData(std::string_view workSheetName = {});
    // The cached copy, else the built-in copy.
    std::optional<Engine::JsonValue> GetOfflineData(std::string_view workSheetName = {});

    // Writes the cache file of the sheet and, once it is written, stores the sheet's refresh time. False
    // (with an error logged) when nothing was written.
    bool SaveTempData(std::string_view workSheetName, const Engine::JsonValue& data);
    // SaveTempData when `cache` is on; else nothing (false).
    bool SaveData(std::string_view workSheetName, const Engine::JsonValue& data);

    // Deletes the cache file (and a "<file>.meta" beside it). True when no cache file is left.
    bool DeleteTempData(std::string_view workSheetName = {});
    bool DeleteData(std::string_view workSheetName = {}) { return DeleteTempData(workSheetName); }

    // The settings-store key of the sheet's refresh time.
    std::string GetCacheExpirationKey(std::string_view workSheetName = {}) const;
    // Stores the current UTC time as the sheet's refresh time.
    void SavePromotionsCacheExpirationDate(std::string_view workSheetName = {});
    // The stored refresh time (UTC), or the earliest date when none (or an unreadable one) is stored.
    Engine::DateTime GetWorksheetCacheExpirationDate(std::string_view workSheetName = {});
    // True when the refresh time plus refreshDataFrequency seconds is at or before now.
    bool CheckIsMustRefreshData(std::string_view workSheetName = {});

    // Downloads the sheet when its cached copy has expired (falling back to the offline copy, when `cache` is
    // on, if the download fails), else hands over the offline copy; with no copy at all, logs an error and
    // calls `errorCallBack`.
    void GetData(CallBack callBack, ErrorCallBack errorCallBack, std::string_view workSheetName = {});

    // The files of a sheet; nothing (with an error logged) when the object or sheet name is not a safe name.
    std::optional<std::filesystem::path> CacheFilePath(std::string_view workSheetName = {}) const;
    std::optional<std::filesystem::path> BuiltinFilePath(std::string_view workSheetName = {}) const;

    // Log lines with the "[GoogleSpreadsheets]" prefix, written while DEBUG is on.
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    // "%XX" for every byte but the unreserved letters, digits, "-", ".", "_" and "~".
    static std::string EncodeQueryValue(std::string_view value);

  protected:
    void Awake() override;

  private:
    std::string SheetOrDefault(std::string_view workSheetName) const;
    std::optional<std::string> FileName(std::string_view sheet) const;
    std::optional<Engine::JsonValue> ReadCopy(const std::optional<std::filesystem::path>& file);
    Engine::Routine Download(std::string sheet, CallBack callBack, ErrorCallBack errorCallBack);
};

}  // namespace Tessaro
