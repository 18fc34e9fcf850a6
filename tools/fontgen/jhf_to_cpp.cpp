// Build-time converter: a Hershey font in James Hurt's format (.jhf, as
// Debian's hershey-fonts-data ships them) becomes a stroked font compiled
// into the program, printable ASCII 32-126, as C++ source.
//
//   jhf_to_cpp <font.jhf> <output.cpp> <variable> <units-per-pixel>
//
// Each glyph record is a 5-column glyph number, a 3-column count of
// coordinate pairs, then the pairs as letters: 'R' is 0, each letter one
// unit from it, y growing downwards. The first pair is the glyph's left and
// right edge; " R" lifts the pen. Long records may go on over several lines.
// The glyphs stand in character order from the space onwards.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kFirstCharacter = 32;
constexpr int kLastCharacter = 126;

struct Vertex {
    int x;
    int y;
    bool pen_down;
};

struct Glyph {
    int left = 0;
    int right = 0;
    std::vector<Vertex> vertices;
};

// The glyph records of a font file, one after another; next() gives nothing
// where the text is not a well-formed record.
class RecordReader {
  public:
    explicit RecordReader(std::string text) : text_(std::move(text)) {}

    bool at_end() {
        skip_line_breaks();
        return at_ >= text_.size();
    }

    std::optional<Glyph> next() {
        skip_line_breaks();
        if (at_ + 8 > text_.size()) return std::nullopt;
        int pairs = 0;
        try {
            pairs = std::stoi(text_.substr(at_ + 5, 3));
        } catch (const std::exception&) {
            return std::nullopt;
        }
        at_ += 8;
        if (pairs < 1) return std::nullopt;
        Glyph glyph;
        bool pen_down = false;
        for (int i = 0; i < pairs; ++i) {
            const auto pair = next_pair();
            if (!pair) return std::nullopt;
            const auto [a, b] = *pair;
            if (i == 0) {
                glyph.left = a - 'R';
                glyph.right = b - 'R';
            } else if (a == ' ' && b == 'R') {
                pen_down = false;
            } else {
                glyph.vertices.push_back({a - 'R', b - 'R', pen_down});
                pen_down = true;
            }
        }
        return glyph;
    }

  private:
    void skip_line_breaks() {
        while (at_ < text_.size() && (text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    std::optional<std::pair<char, char>> next_pair() {
        char pair[2];
        for (char& c : pair) {
            skip_line_breaks();
            if (at_ >= text_.size()) return std::nullopt;
            c = text_[at_++];
            if (c < ' ' || c > '~') return std::nullopt;
        }
        return std::pair{pair[0], pair[1]};
    }

    std::string text_;
    size_t at_ = 0;
};

// The Hershey fonts' terms ask for this to travel with the font data, so it
// goes into the program beside the glyphs.
constexpr const char* kAcknowledgement =
    "The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the "
    "U. S. National Bureau of Standards. The format of the Font data in this distribution "
    "was originally created by James Hurt, Cognition, Inc., 900 Technology Park Drive, "
    "Billerica, MA 01821.";

int fail(const std::string& message) {
    std::fprintf(stderr, "jhf_to_cpp: %s\n", message.c_str());
    return 1;
}

std::string quoted_character(int c) {
    if (c == '\\') return "'\\\\'";
    if (c == '\'') return "'\\''";
    return std::string("'") + static_cast<char>(c) + "'";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5)
        return fail("usage: jhf_to_cpp <font.jhf> <output.cpp> <variable> <units-per-pixel>");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return fail(std::string("cannot read ") + argv[1]);
    const std::string variable = argv[3];
    const int units_per_pixel = std::atoi(argv[4]);
    if (units_per_pixel < 1 || units_per_pixel > 127) return fail("units per pixel out of range");

    RecordReader reader{std::string(std::istreambuf_iterator<char>(in), {})};
    std::vector<Glyph> glyphs;
    while (glyphs.size() < kLastCharacter - kFirstCharacter + 1 && !reader.at_end()) {
        auto glyph = reader.next();
        if (!glyph)
            return fail("malformed glyph record for character " +
                        std::to_string(kFirstCharacter + glyphs.size()));
        glyphs.push_back(std::move(*glyph));
    }
    if (glyphs.size() != kLastCharacter - kFirstCharacter + 1)
        return fail("the font ends before character " + std::to_string(kLastCharacter));

    // The capital H spans exactly cap height to baseline.
    const Glyph& h = glyphs['H' - kFirstCharacter];
    if (h.vertices.empty()) return fail("the font has no capital H");
    int cap_top = h.vertices.front().y;
    int baseline = cap_top;
    for (const Vertex& v : h.vertices) {
        cap_top = std::min(cap_top, v.y);
        baseline = std::max(baseline, v.y);
    }

    std::ostringstream out;
    out << "// Generated from " << argv[1] << " by jhf_to_cpp; do not edit.\n//\n// "
        << kAcknowledgement << "\n"
        << "#include \"graphics/stroke_font.h\"\n\nnamespace platform::graphics {\n\nnamespace "
           "{\n\n"
        << "constexpr StrokeVertex kVertices[] = {\n";
    size_t first = 0;
    std::vector<size_t> firsts;
    for (const Glyph& g : glyphs) {
        firsts.push_back(first);
        for (const Vertex& v : g.vertices)
            out << "    {" << v.x << ", " << v.y << ", " << (v.pen_down ? "true" : "false")
                << "},\n";
        first += g.vertices.size();
    }
    if (first == 0) return fail("the font has no strokes");
    if (first > 65535) return fail("too many vertices");
    out << "};\n\nconstexpr StrokeGlyph kGlyphs[] = {\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        out << "    {" << g.left << ", " << g.right << ", " << firsts[i] << ", "
            << g.vertices.size() << "},  // "
            << quoted_character(kFirstCharacter + static_cast<int>(i)) << "\n";
    }
    out << "};\n\n}  // namespace\n\n"
        << "const StrokeFont " << variable << "{" << kFirstCharacter << ", kGlyphs, kVertices, "
        << cap_top << ", " << baseline << ", " << units_per_pixel << ",\n    \"" << kAcknowledgement
        << "\"};\n\n"
        << "}  // namespace platform::graphics\n";

    std::ofstream file(argv[2]);
    file << out.str();
    if (!file) return fail(std::string("cannot write ") + argv[2]);
    return 0;
}
