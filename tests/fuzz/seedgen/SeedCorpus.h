// SeedCorpus: the directory the seed generator fills, one directory per fuzz target
// (<root>/<target>/<seed name>), which tools/run-fuzzers hands to each target beside its hand-kept
// seeds. Every write that fails is remembered, so the generator can end with a failure.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace seedgen {

using Bytes = std::vector<uint8_t>;

class SeedCorpus {
public:
    explicit SeedCorpus(std::filesystem::path root);

    // The target's directory, made when missing.
    std::filesystem::path directoryOf(const std::string& target);
    void add(const std::string& target, const std::string& name, const Bytes& bytes);
    void add(const std::string& target, const std::string& name, const std::string& text);
    // A seed that is the first byte followed by the bytes, for targets steered by their first byte.
    void addSteered(const std::string& target, const std::string& name, uint8_t first, const Bytes& bytes);
    // Records a seed that could not be made.
    void fail(const std::string& what);

    bool failed() const { return m_failed; }

private:
    std::filesystem::path m_root;
    bool m_failed = false;
};

}  // namespace seedgen
