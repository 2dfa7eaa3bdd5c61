// palmleaf-cli pack: books written from HTML and text, internal links
// resolved to file positions, and the refusals.

#include "support/book_builder.hpp"
#include "support/json_reader.hpp"
#include "support/run_command.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace palmleaf::test;

namespace {

// A source file for pack, removed again.
class SourceFile {
  public:
    // The extension matters, since pack accepts .html and .txt sources and refuses .md. The book
    // goes beside the source with ".prc" added to the full name, so a source ending in ".html"
    // gives ".html.prc".
    SourceFile(std::string_view bytes, std::string_view extension) {
        const std::vector<uint8_t> data(bytes.begin(), bytes.end());
        file_ = std::make_unique<TempBook>(data, extension);
        output_ = file_->path() + ".prc";
    }
    // TempBook knows only the source, so the packed book is removed here. When pack refused the
    // source there is no such file, and the failed remove is ignored.
    ~SourceFile() { std::remove(output_.c_str()); }
    const std::string& path() const { return file_->path(); }
    const std::string& output() const { return output_; }

  private:
    // The unique_ptr and the destructor above leave the class neither copyable nor movable, so one
    // object alone removes the output. Pass it by reference or pointer.
    std::unique_ptr<TempBook> file_;
    std::string output_;
};

// Packs the source and reads the book back through the text command. Each call writes to the same
// output path, so afterwards source.output() is the book made with the latest options.
std::string packedText(const SourceFile& source, const std::vector<std::string>& options = {}) {
    std::vector<std::string> arguments{"pack", source.path(), source.output()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const CommandResult packed = runCli(arguments);
    EXPECT_EQ(packed.exitCode, 0) << packed.err;
    const CommandResult text = runCli({"text", source.output()});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    return text.out;
}

// The offset named by the first "filepos=" after `after` in text.
std::size_t fileposAfter(const std::string& text, std::string_view after) {
    // The inner find locates `after` and the outer one searches on from there. Then 8 skips
    // "filepos=" and the next 10 characters are the number; stoul reads it as decimal, so
    // 0000005200 gives 5200 despite the leading zeros.
    std::size_t at = text.find("filepos=", text.find(after));
    EXPECT_NE(at, std::string::npos) << text;
    return static_cast<std::size_t>(std::stoul(text.substr(at + 8, 10)));
}

} // namespace

// The links cover the three ways to write an attribute, with double quotes, single quotes and
// none, and the ids two of them. All targets lie after their links, so pack must know later
// positions when it writes the earlier ones.
TEST(CliPack, LinksAndGuideReferencesBecomeTenDigitFilePositionsOfTheTaggedElement) {
    std::string body =
        "<html><head><guide><reference type=\"toc\" title=\"Contents\" href=\"#toc\"></guide>"
        "</head><body><p>Go <a href='#far'>there</a> or <a href=#toc>back</a>.</p>";
    body += std::string(5000, 'x'); // the target lies in the second text record
    body += "<h2 id=\"toc\">Contents</h2><p id=far>Far away</p></body></html>";
    SourceFile source(body, ".html");
    const std::string text = packedText(source);
    EXPECT_EQ(text.find("href"), std::string::npos) << text;
    EXPECT_NE(text.find("filepos=00000"), std::string::npos);
    // Positions must hold in the text as written, not in the source: href="#toc" is 11 bytes and
    // "filepos=" with ten digits is 18, so each rewritten link pushes the targets further on.
    const std::size_t toc = fileposAfter(text, "<reference");
    const std::size_t far = fileposAfter(text, "Go <a");
    // The position is that of the "<" which opens the element carrying the id, not of the id or
    // the content.
    EXPECT_EQ(text.compare(toc, 12, "<h2 id=\"toc\""), 0) << toc;
    EXPECT_EQ(text.compare(far, 11, "<p id=far>F"), 0) << far;
    EXPECT_EQ(fileposAfter(text, "or <a"), toc);
    // The offset counts from the start of the whole text and does not begin again with each
    // record.
    EXPECT_GT(far, 4096u);
}

TEST(CliPack, StoresOrCompressesAndTakesTheTitle) {
    SourceFile source("Plain text, line one.\nLine two.\n", ".txt");
    for (bool store : {false, true}) {
        std::vector<std::string> options{"--title", "My title"};
        if (store) {
            options.push_back("--store");
        }
        EXPECT_EQ(packedText(source, options), "Plain text, line one.\nLine two.\n");
        // This reads the book that packedText has just written, so it must stay after that call.
        const CommandResult info = runCli({"info", "--json", source.output()});
        JsonValue parsed;
        ASSERT_TRUE(parseJson(info.out, parsed)) << info.out;
        EXPECT_EQ(parsed["compression"].integer(), store ? 1 : 2);
        EXPECT_EQ(parsed["title"].text, "My title");
    }
}

// UTF-8 input is written as it is, or with --encoding cp1252 as its
// Windows-1252 twin (characters it lacks as "?"); input that is not
// well-formed UTF-8 is taken for 8-bit text already and kept either way.
TEST(CliPack, WritesUtf8OrItsWindows1252Twin) {
    SourceFile utf8("Caf\xc3\xa9 \xe2\x80\x94 \xe2\x82\xac \xe4\xb8\xad", ".txt");
    EXPECT_EQ(packedText(utf8), "Caf\xc3\xa9 \xe2\x80\x94 \xe2\x82\xac \xe4\xb8\xad");
    EXPECT_EQ(packedText(utf8, {"--encoding", "utf-8"}), packedText(utf8));
    // Windows-1252 has E9 for the accented e, 97 for the dash and 80 for the euro sign. The
    // Chinese character has no byte there and becomes one "?", not three.
    EXPECT_EQ(packedText(utf8, {"--encoding", "cp1252"}), "Caf\xe9 \x97 \x80 ?");
    // E9 would open a three-byte UTF-8 sequence, but the text ends there, so this input is not
    // well-formed UTF-8.
    SourceFile latin1("Caf\xe9", ".txt");
    EXPECT_EQ(packedText(latin1), "Caf\xe9");
    EXPECT_EQ(packedText(latin1, {"--encoding", "cp1252"}), "Caf\xe9");
    EXPECT_EQ(runCli({"pack", utf8.path(), utf8.output(), "--encoding", "koi8-r"}).exitCode, 2);
}

// Three sources that pack can open but must not turn into books: a link to an id that is not
// there, an extension it does not take, and an empty text. These give status 1; wrong arguments
// give 2.
TEST(CliPack, RefusesUnknownLinkTargetsOtherFilesAndBadUsage) {
    SourceFile dangling("<body><a href=\"#nowhere\">x</a></body>", ".html");
    SourceFile other("x", ".md");
    SourceFile empty("", ".txt");
    for (const SourceFile* source : {&dangling, &other, &empty}) {
        const CommandResult result = runCli({"pack", source->path(), source->output()});
        EXPECT_EQ(result.exitCode, 1) << source->path();
        EXPECT_NE(result.err.find(source->path()), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    }
    EXPECT_NE(runCli({"pack", dangling.path(), dangling.output()}).err.find("nowhere"),
              std::string::npos);
    EXPECT_EQ(runCli({"pack", "/nonexistent/in.txt", "/tmp/out.prc"}).exitCode, 1);
    EXPECT_EQ(runCli({"pack", other.path()}).exitCode, 2);
    // The .md source alone would give status 1, so a status of 2 shows that the arguments are
    // judged first.
    EXPECT_EQ(runCli({"pack", other.path(), "a", "--bogus"}).exitCode, 2);
    const CommandResult help = runCli({"pack", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: palmleaf-cli pack", 0), 0u);
}
