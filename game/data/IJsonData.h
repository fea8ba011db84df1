#pragma once
// Base of the singletons whose state is one JSON text in one file under the
// root data folder, optionally DES-enciphered. The subclass picks one of the
// InitData variants in its constructor and parses the text itself.
#include <optional>
#include <string>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/data/DesCode.h"
#include "game/data/FileTool.h"
#include "game/framework/SingletonBase.h"

template <class T>
class IJsonData : public SingletonBase<T> {
public:
    // Loads the file, creating it with "{}" when missing (LastWriteFailed
    // tells whether that worked). With creation off nothing is read or
    // written and the result is "{}". No text when the file is there but
    // cannot be read, or cannot be deciphered (the reason is logged).
    std::optional<std::string> InitData(const std::string& fileName, bool isCreateAnotherData, bool isEncryptData) {
        DataFileName = fileName;
        IsCreateAnotherData = isCreateAnotherData;
        IsEncryptData = isEncryptData;
        if (!IsCreateAnotherData) {
            jsonStr = kEmptyJson;
            return jsonStr;
        }
        if (FileTool::IsFileExists(DataFileName) || FileTool::IsFileUnreachable(DataFileName)) {
            auto text = FileTool::ReadAllFile(DataFileName);
            if (text && IsEncryptData) {
                text = DesCode::DecryptDES(*text, DesCode::PassWord());
                if (!text)
                    engine::Log::error(engine::format("Could not decipher {0}", FileTool::RootPath() + DataFileName));
            }
            jsonStr = text.value_or("");
            return text;
        }
        jsonStr = kEmptyJson;
        Write(jsonStr);
        return jsonStr;
    }

    // Replaces the file's content with json at once and keeps writing on SaveData.
    void InitData(const std::string& fileName, const std::string& json, bool isEncryptData) {
        DataFileName = fileName;
        IsEncryptData = isEncryptData;
        IsCreateAnotherData = true;
        jsonStr = json;
        Write(jsonStr);
    }

    // A string literal would otherwise convert to bool and pick the flag variant.
    void InitData(const std::string& fileName, const char* json, bool isEncryptData) {
        InitData(fileName, std::string(json), isEncryptData);
    }

    // Reads the file exactly as it is, for stores that never write.
    std::optional<std::string> InitData(const std::string& fileName) {
        DataFileName = fileName;
        IsCreateAnotherData = false;
        IsEncryptData = false;
        auto text = FileTool::ReadAllFile(DataFileName);
        jsonStr = text.value_or("");
        return text;
    }

    // Rewrites the file with json when this store writes at all; a failed
    // write is logged, leaves the previous file as it was and returns false.
    virtual bool SaveData(const std::string& json) {
        if (!IsCreateAnotherData) return true;
        return Write(json);
    }

protected:
    IJsonData() = default;

    // Moves a file that held no usable data out of the way, so the next save
    // cannot overwrite what may still be recovered by hand.
    void KeepDamagedFile(const std::string& problem) {
        const std::string fullPath = FileTool::RootPath() + DataFileName;
        if (!FileTool::IsFileExists(DataFileName)) {
            engine::Log::error(engine::format("{0} is not usable: {1}", fullPath, problem));
            return;
        }
        auto asideName = FileTool::KeepAside(DataFileName);
        engine::Log::error(
            engine::format("{0} is not usable: {1}; kept as {2}", fullPath, problem,
                           asideName ? FileTool::RootPath() + *asideName : "nothing (it stays in place)"));
    }

    bool IsCreateAnotherData = false;
    bool IsEncryptData = false;
    // Whether the last write of the file (creation or SaveData) failed.
    bool LastWriteFailed = false;

private:
    static constexpr const char* kEmptyJson = "{}";

    bool Write(const std::string& json) {
        std::optional<std::string> text = json;
        if (IsEncryptData) {
            text = DesCode::EncryptDES(json, DesCode::PassWord());
            if (!text) {
                engine::Log::error(engine::format("Could not encipher {0}; the file was not written",
                                                  FileTool::RootPath() + DataFileName));
            }
        }
        LastWriteFailed = !text || !FileTool::createORwriteFile(DataFileName, *text);
        return !LastWriteFailed;
    }

    std::string DataFileName;
    std::string jsonStr;
};
