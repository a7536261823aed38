// The eight texts of a file-list row, formatted from a reader's header facts.
// Shared by the window's file list and the console converter.
#pragma once

#include <string>
#include <vector>

class CSwf;

enum FileRowColumn { kColNo, kColFile, kColVer, kColDimension, kColLength, kColRate, kColFrames, kColPath, kColumnCount };

// "No", "File", "Ver", "Dimension", "Length", "Rate", "Frames", "Path".
std::vector<std::string> FormatFileRow(int rowNo, const char* name, const CSwf& swf, const char* path);
