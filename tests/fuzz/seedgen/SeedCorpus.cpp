/*
 * Writes seeds to disk as one file each. The text and steered forms of add build a byte vector and
 * end in the byte form, which makes the target's directory and replaces a file of the same name. A
 * problem does not stop the run: fail prints it and sets a flag that is not cleared again.
 */
#include "tests/fuzz/seedgen/SeedCorpus.h"

#include <cstdio>
#include <fstream>
#include <utility>

namespace seedgen {

SeedCorpus::SeedCorpus(std::filesystem::path root)
    : m_root(std::move(root))
{
}

std::filesystem::path SeedCorpus::directoryOf(const std::string& target)
{
    const std::filesystem::path directory = m_root / target;
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        fail("directory " + directory.string() + ": " + error.message());
    }
    return directory;
}

void SeedCorpus::add(const std::string& target, const std::string& name, const Bytes& bytes)
{
    const std::filesystem::path path = directoryOf(target) / name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Empty bytes count as a failure too, because encoders such as binaryPlist hand back an empty
    // vector when they produce nothing.
    if (bytes.empty() || !file) {
        fail(path.string());
    }
}

void SeedCorpus::add(const std::string& target, const std::string& name, const std::string& text)
{
    add(target, name, Bytes(text.begin(), text.end()));
}

void SeedCorpus::addSteered(const std::string& target, const std::string& name, uint8_t first, const Bytes& bytes)
{
    Bytes steered{first};
    steered.insert(steered.end(), bytes.begin(), bytes.end());
    add(target, name, steered);
}

void SeedCorpus::fail(const std::string& what)
{
    std::fprintf(stderr, "gx-fuzz-seeds: no seed: %s\n", what.c_str());
    m_failed = true;
}

}  // namespace seedgen
