/*
 * The constructor loads the whole file into dataArray, the getters and setters work on that copy,
 * and only SaveCSV brings changes back to disk. Cells are split at every comma and quotes have no
 * special meaning, so a value must hold neither commas nor line breaks. colCount, taken from the
 * header, bounds column access and sets the width of saved rows. Code that changes the number of
 * rows must call CountRows afterwards.
 */
#include "game/data/CSVFileTool.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/data/FileTool.h"

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kOutOfRange = "out of range";

std::vector<std::string> splitCells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream stream(line);
    std::string cell;
    while (std::getline(stream, cell, ',')) cells.push_back(cell);
    // getline yields no piece after a final comma, so "a,b," needs its third, empty cell added
    // here. An empty line likewise becomes one empty cell.
    if (line.empty() || line.back() == ',') cells.emplace_back();
    return cells;
}

}  // namespace

CSVFileTool::CSVFileTool(std::string path) : filePath(std::move(path)) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        engine::Log::error(engine::format("Could not read CSV file {0}", filePath));
        // The table stays empty but filePath is kept, so rows can still be added and saved.
        return;
    }
    std::ostringstream content;
    content << in.rdbuf();
    std::string text = content.str();
    // Left in place, the mark would become part of the first header name and ColumnOf would not
    // find that column.
    if (text.starts_with(kUtf8ByteOrderMark)) text.erase(0, kUtf8ByteOrderMark.size());

    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The binary stream leaves the carriage return of a CRLF line end in the text, where it
        // would stick to the last cell.
        if (line.ends_with('\r')) line.pop_back();
        dataArray.push_back(splitCells(line));
    }
    if (!dataArray.empty()) colCount = static_cast<int>(dataArray.front().size());
    CountRows();
}

std::string CSVFileTool::GetValue(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(dataArray.size()) || column < 1 || column > colCount) {
        engine::Log::error(kOutOfRange);
        return "";
    }
    // A short row in the file simply has empty cells at its end.
    return IsCell(row, column) ? dataArray[row][column - 1] : "";
}

std::string CSVFileTool::GetValue(int row, const std::string& columnName) const {
    const int column = ColumnOf(columnName);
    // Columns count from 1, which leaves 0 free to mean an unknown name.
    if (column == 0) {
        engine::Log::error(kOutOfRange);
        return "";
    }
    return GetValue(row, column);
}

void CSVFileTool::SetValue(int row, int column, const std::string& value) {
    if (row < 0 || row >= static_cast<int>(dataArray.size()) || column < 1 || column > colCount) {
        engine::Log::error(kOutOfRange);
        return;
    }
    auto& cells = dataArray[row];
    // Setting column 4 in a row of two cells grows it to four and leaves column 3 empty.
    if (static_cast<int>(cells.size()) < column) cells.resize(column);
    cells[column - 1] = value;
}

void CSVFileTool::SetValue(int row, const std::string& columnName, const std::string& value) {
    const int column = ColumnOf(columnName);
    if (column == 0 || row < 0 || row >= static_cast<int>(dataArray.size())) {
        engine::Log::info(kOutOfRange);
        return;
    }
    SetValue(row, column, value);
}

bool CSVFileTool::SaveCSV() const {
    std::error_code error;
    const auto folder = std::filesystem::path(filePath).parent_path();
    // A bare file name has no folder part; error then stays clear and the check below passes.
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) {
        engine::Log::error(engine::format("Could not create folder {0}: {1}", folder.string(), error.message()));
        return false;
    }
    std::string text(kUtf8ByteOrderMark);
    for (size_t row = 0; row < dataArray.size(); ++row) {
        if (row > 0) text += '\n';
        // Rows are written colCount cells wide: with three columns, a row holding only "a" becomes
        // "a,,".
        for (int column = 1; column <= colCount; ++column) {
            if (column > 1) text += ',';
            if (IsCell(static_cast<int>(row), column)) text += dataArray[row][column - 1];
        }
    }
    return FileTool::CreateFile(filePath, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void CSVFileTool::DelectAllDataRow() {
    // The header row stays, so colCount remains right.
    if (dataArray.size() > 1) dataArray.resize(1);
    CountRows();
}

void CSVFileTool::ClearFile() {
    // Only memory is cleared; the file changes at the next SaveCSV. colCount keeps its old value
    // until AddNewRow adds a first row.
    dataArray.clear();
    CountRows();
}

std::vector<std::string> CSVFileTool::GetRow(int index) const {
    if (index < 1 || index > static_cast<int>(dataArray.size())) {
        engine::Log::error(kOutOfRange);
        return {};
    }
    return dataArray[index - 1];
}

void CSVFileTool::AddNewRow(std::vector<std::string> row) {
    dataArray.push_back(std::move(row));
    // The first row of an empty table becomes the header and sets the width.
    if (dataArray.size() == 1) colCount = static_cast<int>(dataArray.front().size());
    CountRows();
}

void CSVFileTool::RemoveRow(int index) {
    if (index < 0 || index >= static_cast<int>(dataArray.size())) {
        engine::Log::error(kOutOfRange);
        return;
    }
    dataArray.erase(dataArray.begin() + index);
    CountRows();
}

int CSVFileTool::ColumnOf(const std::string& columnName) const {
    if (dataArray.empty()) return 0;
    const auto& header = dataArray.front();
    for (size_t column = 0; column < header.size(); ++column) {
        if (header[column] == columnName) return static_cast<int>(column) + 1;
    }
    return 0;
}

bool CSVFileTool::IsCell(int row, int column) const {
    // The row is not checked here, so callers must have done that first.
    return column >= 1 && column <= static_cast<int>(dataArray[row].size());
}

// The header is not counted: four lines give a rowCount of 3, and an empty table gives 0.
void CSVFileTool::CountRows() { rowCount = dataArray.empty() ? 0 : static_cast<int>(dataArray.size()) - 1; }
