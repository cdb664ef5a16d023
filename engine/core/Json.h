#pragma once

// JSON: one tree type (JsonValue), the strict reader (Json::Parse, JsonTextReader), the writer (Json::Dump)
// and the record mapper (Json::ToJson, FromJson, Serialize, Deserialize; its rules are in JsonMapper.h).
#include "engine/core/JsonError.h"
#include "engine/core/JsonMapper.h"
#include "engine/core/JsonReader.h"
#include "engine/core/JsonTextReader.h"
#include "engine/core/JsonValue.h"
#include "engine/core/JsonWriter.h"
