// Test fixtures on disk: each test runs in a fresh, empty current directory
// of its own, where the engine puts its temporary copies.
#pragma once

#include "swf_writer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes to a file in the scratch directory; answers its path.
    std::string Put(const std::string& name, const Bytes& bytes);
    // Names of the files in the scratch directory, sorted.
    std::vector<std::string> Files() const;

    fs::path m_dir;
    fs::path m_previous;
};

Bytes Slurp(const std::string& path);
bool Exists(const std::string& path);
