#pragma once
// A stand-alone reader and writer for one CSV file at a full path: rows of
// cells, row 0 the header, columns counted from 1. Not used by the game's own
// tables, which load through ICSVData.
#include <string>
#include <vector>

class CSVFileTool {
public:
    // Reads the file at once; a missing or unreadable file gives an empty table.
    explicit CSVFileTool(std::string path);

    // Out-of-range reads log "out of range" and return "".
    std::string GetValue(int row, int column) const;
    std::string GetValue(int row, const std::string& columnName) const;
    void SetValue(int row, int column, const std::string& value);
    void SetValue(int row, const std::string& columnName, const std::string& value);

    // Writes the rows, header included, as UTF-8 with a byte-order mark.
    bool SaveCSV() const;
    void DelectAllDataRow();
    void ClearFile();
    // Counts from 1 (1 = the header).
    std::vector<std::string> GetRow(int index) const;
    void AddNewRow(std::vector<std::string> row);
    // Counts from 0 (0 = the header).
    void RemoveRow(int index);

    std::vector<std::vector<std::string>> dataArray;
    int colCount = 0;
    int rowCount = 0;
    std::string filePath;

private:
    // The column number of columnName in the header, 0 when it has none.
    int ColumnOf(const std::string& columnName) const;
    bool IsCell(int row, int column) const;
    void CountRows();
};
