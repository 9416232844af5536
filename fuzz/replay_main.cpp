// The replay driver that stands in for libFuzzer in the normal build: runs a harness on every file
// of the given corpus folders (or files), then on a fixed number of deterministic pseudo-random
// inputs, half of them fresh bytes and half mutations of the corpus files. A fault shows as a
// sanitizer report or a crash, exactly as under libFuzzer; the input is named before it runs.
//
//   replay_<harness> [--random=N] [--seed=S] [--max-len=L] [--verbose] [--save=K] PATH...
//
// --save=K writes generated input K to replay-input-K (to keep it in the corpus) instead of running it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// A harness that keeps state for the whole process (the control harnesses) lets it go here,
// checking that nothing outlives it; the others do not define it.
extern "C" __attribute__((weak)) void MosaroFuzzTearDown();
// Such a harness tells what the last input left; the replay runs the corpus a second time, in
// the other order, and an input that leaves something else the second time shows state carried
// over from the inputs before it.
extern "C" __attribute__((weak)) const char* MosaroFuzzOutcome();

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Options {
  unsigned random = 0;
  unsigned seed = 1;
  std::size_t maxLen = 1024;
  bool verbose = false;
  long save = -1;
  std::vector<fs::path> paths;
};

bool ParseNumber(std::string_view arg, std::string_view name, unsigned long* out) {
  if (arg.substr(0, name.size()) != name) return false;
  *out = std::strtoul(std::string(arg.substr(name.size())).c_str(), nullptr, 10);
  return true;
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    unsigned long v = 0;
    if (ParseNumber(a, "--random=", &v)) o.random = static_cast<unsigned>(v);
    else if (ParseNumber(a, "--seed=", &v)) o.seed = static_cast<unsigned>(v);
    else if (ParseNumber(a, "--max-len=", &v)) o.maxLen = std::max<unsigned long>(v, 1);
    else if (ParseNumber(a, "--save=", &v)) o.save = static_cast<long>(v);
    else if (a == "--verbose") o.verbose = true;
    else o.paths.emplace_back(a);
  }
  return o;
}

Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> CorpusFiles(const std::vector<fs::path>& paths) {
  std::vector<fs::path> files;
  for (const fs::path& p : paths) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      for (const auto& e : fs::directory_iterator(p, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    } else if (fs::is_regular_file(p, ec)) {
      files.push_back(p);
    } else {
      std::fprintf(stderr, "replay: no such corpus: %s\n", p.c_str());
    }
  }
  std::sort(files.begin(), files.end());  // a fixed order, whatever the file system lists
  return files;
}

// A few byte-level edits of the kind libFuzzer makes: flips, new values, inserts, cuts, copies.
Bytes Mutate(Bytes b, std::mt19937& rng, std::size_t maxLen) {
  const int edits = 1 + static_cast<int>(rng() % 8);
  for (int k = 0; k < edits; ++k) {
    const std::size_t at = b.empty() ? 0 : rng() % b.size();
    switch (rng() % 6) {
      case 0: if (!b.empty()) b[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
      case 1: if (!b.empty()) b[at] = static_cast<std::uint8_t>(rng()); break;
      case 2: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(rng())); break;
      case 3: if (!b.empty()) b.resize(at); break;
      case 4: if (!b.empty()) b.erase(b.begin() + static_cast<std::ptrdiff_t>(at)); break;
      default: {
        static constexpr std::uint8_t kEdges[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
        if (!b.empty()) b[at] = kEdges[rng() % std::size(kEdges)];
      }
    }
  }
  if (b.size() > maxLen) b.resize(maxLen);
  return b;
}

void Run(const Bytes& input, const std::string& name, bool verbose) {
  if (verbose) std::fprintf(stderr, "replay: %s (%zu bytes)\n", name.c_str(), input.size());
  LLVMFuzzerTestOneInput(input.data(), input.size());
}

// Runs the corpus again from its last file to its first; each must leave what it left before.
bool CheckIsolation(const std::vector<fs::path>& files, const std::vector<Bytes>& corpus,
                    const std::vector<std::string>& outcomes, bool verbose) {
  bool same = true;
  for (std::size_t i = corpus.size(); i-- > 0;) {
    Run(corpus[i], files[i].string() + " (again)", verbose);
    const std::string now = MosaroFuzzOutcome();
    if (now == outcomes[i]) continue;
    std::fprintf(stderr, "replay: %s leaves another state after other inputs\n  first: %s\n  again: %s\n",
                 files[i].c_str(), outcomes[i].c_str(), now.c_str());
    same = false;
  }
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  const std::vector<fs::path> files = CorpusFiles(o.paths);
  std::vector<Bytes> corpus;
  std::vector<std::string> outcomes;
  for (const fs::path& f : files) {
    corpus.push_back(ReadFile(f));
    Run(corpus.back(), f.string(), o.verbose);
    if (MosaroFuzzOutcome) outcomes.emplace_back(MosaroFuzzOutcome());
  }
  if (MosaroFuzzOutcome && !CheckIsolation(files, corpus, outcomes, o.verbose)) return 1;
  std::mt19937 rng(o.seed);
  for (unsigned i = 0; i < o.random; ++i) {
    Bytes input;
    if (corpus.empty() || i % 2 == 0) {
      input.resize(rng() % (o.maxLen + 1));
      for (auto& c : input) c = static_cast<std::uint8_t>(rng());
    } else {
      input = Mutate(corpus[rng() % corpus.size()], rng, o.maxLen);
    }
    if (static_cast<long>(i) == o.save) {
      const std::string name = "replay-input-" + std::to_string(i);
      std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(input.data()),
                                                  static_cast<std::streamsize>(input.size()));
      std::printf("replay: input %u written to %s\n", i, name.c_str());
      return 0;
    }
    Run(input, "random input " + std::to_string(i) + " of seed " + std::to_string(o.seed), o.verbose);
  }
  if (MosaroFuzzTearDown) MosaroFuzzTearDown();
  std::printf("replay: %zu corpus files and %u generated inputs ran\n", files.size(), o.random);
  return files.empty() && o.random == 0 ? 1 : 0;
}
