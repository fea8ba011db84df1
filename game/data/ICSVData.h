#pragma once
// Base of the singletons that hold one configuration table shipped as a CSV
// text resource under "Data/CSV/". Cells are kept under "<column>_<row id>"
// and looked up by column name and row id; missing cells read as "".
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "game/data/CSVCellParser.h"
#include "game/data/CSVValueError.h"
#include "game/data/FileTool.h"
#include "game/data/Utf8Text.h"
#include "game/framework/SingletonBase.h"

template <class T>
class ICSVData : public SingletonBase<T> {
public:
    // Loads the table, replacing what was held. A malformed table (a row
    // shorter than the header, a repeated key) is logged and loading stops
    // there; the rows accepted before it stay.
    void InitData(const std::string& fileName) {
        DataTable.clear();
        idList.clear();
        DataRow = 0;
        CreateEditorPlaceholder(fileName);

        auto text = engine::Resources::loadText("Data/CSV/" + fileName);
        if (!text) {
            engine::Log::warning(engine::format("CSV table {0} not found", fileName));
            return;
        }
        levelArray.clear();
        for (const std::string& line : SplitLines(*text)) levelArray.push_back(Split(line, ','));
        for (size_t row = 1; row < levelArray.size(); ++row) {
            if (!AddRow(fileName, row)) break;
        }
        DataRow = static_cast<int>(idList.size());
    }

    virtual int GetDataRow() { return DataRow; }
    // The list itself, not a copy.
    virtual std::vector<std::string>& GetIDList() { return idList; }

    // Whether str, trimmed, holds no CJK unified ideograph: a row of Chinese
    // column descriptions is not a data row.
    bool IsId(const std::string& str) const {
        const std::string_view text = Utf8Text::trim(str);
        char32_t codePoint;
        for (size_t pos = 0; pos < text.size();) {
            const size_t length = engine::decodeUtf8At(text, pos, codePoint);
            if (length == 0) {
                ++pos;
                continue;
            }
            if (codePoint >= 0x4E00 && codePoint <= 0x9FA5) return false;
            pos += length;
        }
        return true;
    }

    // Whether the loaded table has a column headed `name` (the id column aside).
    bool HasColumn(const std::string& name) const {
        if (levelArray.empty()) return false;
        const std::vector<std::string>& header = levelArray.front();
        return std::find(header.begin() + 1, header.end(), name) != header.end();
    }

    virtual std::string GetProperty(const std::string& name, int id) { return GetProperty(name, std::to_string(id)); }

    // The cell of column name in row id, or "" when there is none.
    virtual std::string GetProperty(const std::string& name, const std::string& id) {
        keysb.clear();
        keysb.append(name).append("_").append(id);
        auto it = DataTable.find(keysb);
        return it == DataTable.end() ? std::string() : it->second;
    }

    // An empty cell reads as 0, 0.0 or false; other text that does not parse
    // throws CSVValueError.
    int GetPropertyToInt(const std::string& name, const std::string& id) {
        return Convert(name, id, 0, CSVCellParser::toInt);
    }
    int GetPropertyToInt(const std::string& name, int id) { return GetPropertyToInt(name, std::to_string(id)); }
    float GetPropertyToFloat(const std::string& name, const std::string& id) {
        return Convert(name, id, 0.0f, CSVCellParser::toFloat);
    }
    float GetPropertyToFloat(const std::string& name, int id) { return GetPropertyToFloat(name, std::to_string(id)); }
    bool GetPropertyToBool(const std::string& name, const std::string& id) {
        return Convert(name, id, false, CSVCellParser::toBool);
    }
    bool GetPropertyToBool(const std::string& name, int id) { return GetPropertyToBool(name, std::to_string(id)); }

    // Only makes sure the singleton exists.
    void JustInit() {}

protected:
    ICSVData() = default;

    std::unordered_map<std::string, std::string> DataTable;
    // The last loaded table as lines of cells, header and skipped lines included.
    std::vector<std::vector<std::string>> levelArray;
    std::vector<std::string> idList;
    int DataRow = 0;

private:
    // The editor workflow expects an (empty) table file under the root; the
    // table itself is always read from the shipped resource.
    static void CreateEditorPlaceholder(const std::string& fileName) {
        const std::string folder = "Assets/Resources/Data/CSV";
        const std::string file = folder + "/" + fileName + ".csv";
        if (FileTool::IsFileExists(file)) return;
        if (!FileTool::IsFolderExists(folder)) FileTool::CreateFolder(folder);
        FileTool::CreateFile(FileTool::RootPath() + file, {});
    }

    static std::vector<std::string> Split(const std::string& text, char separator) {
        std::vector<std::string> pieces;
        size_t start = 0;
        for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
            pieces.push_back(text.substr(start, end - start));
        }
        pieces.push_back(text.substr(start));
        return pieces;
    }

    // Split at CR, else at LF: with CR LF endings every later line starts with
    // the LF, which only the id cell carries and trimming removes.
    static std::vector<std::string> SplitLines(const std::string& text) {
        auto lines = Split(text, '\r');
        return lines.size() >= 2 ? lines : Split(text, '\n');
    }

    // Adds the data row at levelArray[row] unless it is a skipped line; false
    // when the table is malformed there and loading must stop.
    bool AddRow(const std::string& tableName, size_t row) {
        const std::vector<std::string>& header = levelArray.front();
        const std::vector<std::string>& cells = levelArray[row];
        const std::string& first = cells.front();
        if (first.empty() || first == "\n" || !IsId(first)) return true;

        const std::string id(Utf8Text::trim(first));
        if (cells.size() < header.size()) {
            engine::Log::error(engine::format("CSV table {0}: row {1} has {2} cells, the header has {3}; loading stops",
                                              tableName, id, cells.size(), header.size()));
            return false;
        }
        // All keys are checked first so that a rejected row adds nothing.
        std::vector<std::string> keys;
        for (size_t column = 1; column < header.size(); ++column) {
            std::string key = header[column] + "_" + id;
            if (DataTable.contains(key) || std::find(keys.begin(), keys.end(), key) != keys.end()) {
                engine::Log::error(
                    engine::format("CSV table {0}: key {1} appears twice; loading stops", tableName, key));
                return false;
            }
            keys.push_back(std::move(key));
        }
        idList.push_back(id);
        for (size_t column = 1; column < header.size(); ++column)
            DataTable.emplace(std::move(keys[column - 1]), cells[column]);
        return true;
    }

    template <class Value, class Parse>
    Value Convert(const std::string& name, const std::string& id, Value emptyValue, Parse parse) {
        const std::string cell = GetProperty(name, id);
        if (cell.empty()) return emptyValue;
        try {
            return parse(cell);
        } catch (const CSVValueError& error) {
            throw CSVValueError(engine::format("{0} (column {1}, id {2})", error.what(), name, id));
        }
    }

    // Reused by every lookup so that a lookup builds its key without allocating.
    std::string keysb;
};
