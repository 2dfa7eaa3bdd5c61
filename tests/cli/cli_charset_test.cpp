// The charset fixtures through palmleaf-cli: the UTF-8 books are taken for
// UTF-8 and the 8-bit ones are not; each twin pair reads as the same words
// and pages (the Turkish one once Turkish is chosen for it); JSON texts are
// the book's characters, or its bytes with --raw-bytes; text --utf8 gives
// the UTF-8 text of either twin.

#include "bookwriter/mobi_book.hpp"
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/state_file.hpp"
#include "support/book_builder.hpp"
#include "support/json_reader.hpp"
#include "support/run_command.hpp"
#include "support/temp_folder.hpp"
#include "support/test_data.hpp"
#include "support/twin_text.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

// The encoding as Classic decides it (Refined's detection is checked on its own).
std::string encodingOf(const std::string& book) {
    const CommandResult result = runCli({"info", "--typesetting", "classic", "--json", book});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    JsonValue info;
    EXPECT_TRUE(parseJson(result.out, info)) << result.out.substr(0, 200);
    return info["encoding"].text;
}

// The JSON texts of a command's output, each decoded from the book's bytes
// (an 8-bit book's JSON holds its bytes) to characters.
std::vector<std::u32string> tokenTexts(const std::string& book, TextEncoding encoding) {
    const CommandResult result = runCli({"tokens", "--json", book});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::u32string> texts;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        JsonValue token;
        EXPECT_TRUE(parseJson(line, token)) << line;
        texts.push_back(decodeText(encoding, token["text"].text));
    }
    return texts;
}

struct Pages {
    std::vector<std::u32string> words;
    std::size_t count = 0;
};

Pages pagesOf(const std::string& book, TextEncoding encoding) {
    const CommandResult result =
        runCli({"pages", "--metrics", "fixed", "--json", "--words", "--size", "400x300", book});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    JsonValue out;
    EXPECT_TRUE(parseJson(result.out, out)) << result.out.substr(0, 200);
    Pages pages;
    pages.count = out["pages"].size();
    for (const JsonValue& page : out["pages"].items) {
        std::u32string words;
        for (const JsonValue& word : page["words"].items) {
            words += decodeText(encoding, word.text) + U"|";
        }
        pages.words.push_back(words);
    }
    return pages;
}

// A copy of the book with a state file that chose charsetCode for it.
std::string withChosenCharset(const TempFolder& folder, const std::string& book,
                              int16_t charsetCode) {
    const std::string copy = folder.write("book.pdb", readFileBytes(book));
    auto state = makeReaderState();
    setStateDefaults(*state); // as a book opens, at 10 points
    EXPECT_TRUE(statePathFor(copy, state->statePath));
    state->charsetCode = charsetCode;
    state->bookPath.assign(copy);
    EXPECT_TRUE(writeStateFile(*state, state->statePath.view()));
    setModificationTime(copy, 100);
    setModificationTime(std::string(state->statePath.view()), 200);
    return copy;
}

} // namespace

TEST(CliCharset, UnicodeBooksAreTakenForUtf8AndNoOtherBook) {
    const std::vector<std::pair<std::string, std::string>> books = {
        {"charset/apropos_es_utf8.pdb", "UTF-8 (detected)"},
        {"charset/apropos_it_utf8.pdb", "UTF-8 (detected)"},
        {"charset/apropos_tr_utf8.pdb", "UTF-8 (detected)"},
        {"charset/apropos_zh_cn_utf8.pdb", "UTF-8 (detected)"},
        {"charset/apropos_es_cp1252.pdb", "Windows-1252 (default)"},
        {"charset/apropos_it_cp1252.pdb", "Windows-1252 (default)"},
        {"charset/apropos_tr_cp1254.pdb", "Windows-1252 (default)"},
    };
    for (const auto& [book, encoding] : books) {
        EXPECT_EQ(encodingOf(dataPath(book)), encoding) << book;
    }
    for (const JsonValue& book : manifestBooks().items) {
        const std::string& file = book["file"].text;
        const bool utf8 = file == "html/gzip_conv.prc" || file == "html/ed_conv_stored.prc";
        EXPECT_EQ(encodingOf(dataPath(file)), utf8 ? "UTF-8 (detected)" : "Windows-1252 (default)")
            << file;
    }
}

TEST(CliCharset, TwinsReadAsTheSameWordsAndPages) {
    TempFolder folder;
    struct Twin {
        std::string utf8;
        std::string eightBit;
        TextEncoding encoding;
        int16_t chosen; // charsetCode to choose for the 8-bit twin, 0 for none
    };
    const std::vector<Twin> twins = {
        {"charset/apropos_es_utf8.pdb", "charset/apropos_es_cp1252.pdb", TextEncoding::Windows1252,
         0},
        {"charset/apropos_it_utf8.pdb", "charset/apropos_it_cp1252.pdb", TextEncoding::Windows1252,
         0},
        {"charset/apropos_tr_utf8.pdb", "charset/apropos_tr_cp1254.pdb", TextEncoding::Windows1254,
         charsetCodeFor(TextEncoding::Windows1254)},
    };
    // Chosen code pages are read through Qt's converters; a command line
    // built without Qt reads them as Windows-1252.
    const bool converters = runCli({"render", "--help"}).exitCode == 0;
    for (const Twin& twin : twins) {
        SCOPED_TRACE(twin.eightBit);
        if (twin.chosen && !converters) {
            continue;
        }
        const std::string utf8 = dataPath(twin.utf8);
        const std::string eightBit =
            twin.chosen ? withChosenCharset(folder, dataPath(twin.eightBit), twin.chosen)
                        : dataPath(twin.eightBit);
        if (twin.chosen) {
            EXPECT_EQ(encodingOf(eightBit), "Windows-1254 (chosen)");
        }
        // Tokens of the 8-bit twin in JSON are its bytes; of the UTF-8 one,
        // its characters.
        const std::vector<std::u32string> tokens = tokenTexts(utf8, TextEncoding::Utf8);
        ASSERT_GT(tokens.size(), 100u);
        if (twin.encoding != TextEncoding::Windows1252) {
            // A chosen code page's JSON holds characters, as UTF-8's does.
            EXPECT_EQ(tokens, tokenTexts(eightBit, TextEncoding::Utf8));
        } else {
            EXPECT_EQ(tokens, tokenTexts(eightBit, TextEncoding::Windows1252));
            const Pages pages = pagesOf(utf8, TextEncoding::Utf8);
            EXPECT_GT(pages.count, 3u);
            EXPECT_EQ(pages.words, pagesOf(eightBit, TextEncoding::Windows1252).words);
        }
        // The text of either, as UTF-8, is the UTF-8 book's own.
        const std::string sidecar =
            readWholeFile(dataPath(twin.utf8.substr(0, twin.utf8.size() - 4) + ".txt"));
        EXPECT_TRUE(runCli({"text", "--utf8", utf8}).out == sidecar);
        EXPECT_TRUE(runCli({"text", "--utf8", eightBit}).out == sidecar);
        EXPECT_TRUE(
            runCli({"text", eightBit}).out ==
            readWholeFile(dataPath(twin.eightBit.substr(0, twin.eightBit.size() - 4) + ".txt")));
    }
    // Read without the choice, the Turkish twin is its text where the code
    // page is detected (Refined, the default), and not in Classic.
    const std::string turkish = dataPath("charset/apropos_tr_cp1254.pdb");
    const std::string turkishText = readWholeFile(dataPath("charset/apropos_tr_utf8.txt"));
    EXPECT_TRUE(runCli({"text", "--utf8", turkish}).out == turkishText);
    EXPECT_TRUE(runCli({"text", "--utf8", "--typesetting", "refined", turkish}).out == turkishText);
    EXPECT_FALSE(runCli({"text", "--utf8", "--typesetting", "classic", turkish}).out ==
                 turkishText);
}

TEST(CliCharset, JsonTextsAreCharactersOrWithRawBytesTheBytes) {
    const std::string book = dataPath("charset/apropos_es_utf8.pdb");
    const CommandResult characters = runCli({"tokens", "--json", book});
    const CommandResult bytes = runCli({"tokens", "--json", "--raw-bytes", book});
    ASSERT_EQ(characters.exitCode, 0);
    ASSERT_EQ(bytes.exitCode, 0);
    EXPECT_NE(characters.out.find("p\xC3\xA1ginas"), std::string::npos);
    EXPECT_EQ(characters.out.find("\\u00"), std::string::npos);
    EXPECT_NE(bytes.out.find("p\\u00c3\\u00a1ginas"), std::string::npos);
    // Read back, both give the book's bytes.
    std::istringstream a(characters.out);
    std::istringstream b(bytes.out);
    for (std::string x, y; std::getline(a, x) && std::getline(b, y);) {
        JsonValue first;
        JsonValue second;
        ASSERT_TRUE(parseJson(x, first));
        ASSERT_TRUE(parseJson(y, second));
        EXPECT_EQ(first["text"].text, second["text"].text);
    }
    // An 8-bit book's JSON is as it always was.
    const std::string twin = dataPath("charset/apropos_es_cp1252.pdb");
    EXPECT_EQ(runCli({"tokens", "--json", twin}).out,
              runCli({"tokens", "--json", "--raw-bytes", twin}).out);
    const CommandResult info = runCli({"info", dataPath("charset/apropos_zh_cn_utf8.pdb")});
    EXPECT_NE(info.out.find("encoding:        UTF-8 (detected)\n"), std::string::npos) << info.out;
}

// With Automatic, Refined reads every 8-bit charset book in its own code
// page, as ICU's detector finds it (the same with and without Qt); Classic
// as designed; a chosen character set wins in both.
TEST(CliCharset, RefinedDetectsEachBooksCodePage) {
    const std::vector<std::pair<std::string, std::string>> books = {
        {"charset/apropos_es_cp1252.pdb", "Windows-1252 (detected)"},
        {"charset/apropos_it_cp1252.pdb", "Windows-1252 (detected)"},
        {"charset/apropos_tr_cp1254.pdb", "Windows-1254 (detected)"},
        {"charset/apropos_pl_cp1250.pdb", "Windows-1250 (detected)"},
        {"charset/apropos_ru_cp1251.pdb", "Windows-1251 (detected)"},
        {"charset/apropos_el_cp1253.pdb", "Windows-1253 (detected)"},
        {"charset/apropos_ja_shift_jis.pdb", "Shift-JIS (detected)"},
        {"charset/apropos_zh_cn_gb18030.pdb", "GB18030 (detected)"},
        {"charset/man_zh_tw_big5.pdb", "Big5 (detected)"},
        {"charset/apropos_ko_euc_kr.pdb", "EUC-KR (detected)"},
        {"charset/apropos_zh_cn_utf8.pdb", "UTF-8 (detected)"},
    };
    for (const auto& [book, encoding] : books) {
        const CommandResult refined =
            runCli({"info", "--typesetting", "refined", "--json", dataPath(book)});
        ASSERT_EQ(refined.exitCode, 0) << refined.err;
        JsonValue info;
        ASSERT_TRUE(parseJson(refined.out, info));
        EXPECT_EQ(info["encoding"].text, encoding) << book;
        const CommandResult classic =
            runCli({"info", "--typesetting", "classic", "--json", dataPath(book)});
        ASSERT_TRUE(parseJson(classic.out, info));
        EXPECT_EQ(info["encoding"].text, book.find("utf8") != std::string::npos
                                             ? "UTF-8 (detected)"
                                             : "Windows-1252 (default)")
            << book;
    }
    // The words of a page, in the code page detected, or chosen, or (in
    // Classic, Automatic) in Windows-1252.
    const std::string russian = dataPath("charset/apropos_ru_cp1251.pdb");
    const auto pages = [&russian](std::vector<std::string> options) {
        std::vector<std::string> line = {"pages", "--metrics", "fixed", "--json", "--words"};
        line.insert(line.end(), options.begin(), options.end());
        line.push_back(russian);
        const CommandResult result = runCli(line);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    };
    const std::string detected = pages({"--typesetting", "refined"});
    EXPECT_NE(detected.find("\"Утилиты\", \"просмотра\""), std::string::npos)
        << detected.substr(0, 300);
    EXPECT_EQ(pages({"--typesetting", "refined", "--charset", "windows-1251"}), detected);
    EXPECT_EQ(pages({"--typesetting", "classic"}).find("Утилиты"), std::string::npos);
    EXPECT_NE(pages({"--typesetting", "classic", "--charset", "cp1251"}).find("Утилиты"),
              std::string::npos);
    EXPECT_EQ(pages({"--typesetting", "refined", "--charset", "koi8-r"}).find("Утилиты"),
              std::string::npos);
    EXPECT_EQ(runCli({"pages", "--charset", "no-such-set", russian}).exitCode, 2);
}

// A double-byte code page chosen for a book: text --utf8 gives its
// characters through the converters, a character cut by a record's end
// included, and the pages' words (drawn touching in Refined) are its
// characters.
TEST(CliCharset, AChosenDoubleByteCodePageReadsItsCharacters) {
    struct Case {
        std::string book;
        TextEncoding encoding;
        std::string phrase;
    };
    const std::vector<Case> cases = {
        {"charset/apropos_ja_shift_jis.pdb", TextEncoding::ShiftJis,
         "マニュアルページの名前と要約文を検索する"},
        {"charset/apropos_zh_cn_gb18030.pdb", TextEncoding::Gb18030, "搜索手册页名称和描述"},
        {"charset/man_zh_tw_big5.pdb", TextEncoding::Big5, "更換你登入時所用的shell"},
        {"charset/apropos_ko_euc_kr.pdb", TextEncoding::EucKr,
         "설명서 페이지 이름과 설명을 검색합니다"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string copy =
            withChosenCharset(folder, dataPath(c.book), charsetCodeFor(c.encoding));
        const CommandResult text = runCli({"text", "--utf8", copy});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        EXPECT_NE(text.out.find(c.phrase), std::string::npos) << c.book;
        EXPECT_EQ(text.out.find("\xEF\xBF\xBD"), std::string::npos) << c.book << ": a U+FFFD";
        const CommandResult pages = runCli(
            {"pages", "--typesetting", "refined", "--metrics", "fixed", "--json", "--words", copy});
        ASSERT_EQ(pages.exitCode, 0) << pages.err;
        EXPECT_NE(pages.out.find(c.phrase.substr(0, 9)), std::string::npos) << c.book;
    }
    // 日 (93 FA) cut by the end of the first record.
    BookBuilder cut;
    cut.textRecord("a\x93").textRecord("\xFA"
                                       "b");
    const std::string cutBook = withChosenCharset(folder, folder.write("cut.pdb", cut.build()),
                                                  charsetCodeFor(TextEncoding::ShiftJis));
    EXPECT_EQ(runCli({"text", "--utf8", cutBook}).out, "a日b");
}

// The lines of the double-byte books, read with Automatic in Refined: each
// holds whole characters, and none begins with closing punctuation.
TEST(CliCharset, DoubleByteLinesBreakBetweenWholeCharacters) {
    const std::vector<std::string_view> closing = {"、", "。", "）", "」", "，", "．", "！"};
    for (const char* book :
         {"charset/apropos_ja_shift_jis.pdb", "charset/apropos_zh_cn_gb18030.pdb",
          "charset/man_zh_tw_big5.pdb", "charset/apropos_ko_euc_kr.pdb"}) {
        const CommandResult result =
            runCli({"pages", "--typesetting", "refined", "--metrics", "fixed", "--json", "--lines",
                    "--size", "300x400", dataPath(book)});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        JsonValue out;
        ASSERT_TRUE(parseJson(result.out, out)) << book;
        std::size_t lines = 0;
        for (const JsonValue& page : out["pages"].items) {
            for (const JsonValue& line : page["lines"].items) {
                const std::string& text = line["text"].text;
                ++lines;
                EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << book << ": " << text;
                for (std::string_view mark : closing) {
                    EXPECT_NE(text.rfind(mark, 0), 0u) << book << ": " << text;
                }
            }
        }
        EXPECT_GT(lines, 50u) << book;
    }
}

// A declaration of UTF-8 over Windows-1252 bytes (in a meta tag, the
// http-equiv form, an XML declaration, or a MOBI header) is passed over in
// Refined: every character reads as itself, none as U+FFFD. Classic keeps
// the design's rule and takes the declaration at its word. A declaration
// the bytes bear out is taken in both.
TEST(CliCharset, ALyingDeclarationOfUtf8IsPassedOverInRefined) {
    TempFolder folder;
    // "Café crème brûlée, naïve “quoted” — 50 €" in Windows-1252.
    const std::string cp1252 = "Caf\xe9 cr\xe8me br\xfbl\xe9"
                               "e, na\xefve \x93quoted\x94 \x97 50 \x80";
    const std::string utf8 = "Caf\xc3\xa9 cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
                             "e, na\xc3\xafve \xe2\x80\x9cquoted\xe2\x80\x9d "
                             "\xe2\x80\x94 50 \xe2\x82\xac";
    const auto page = [](const std::string& head, const std::string& words) {
        std::string text = head + "<body>";
        for (int i = 0; i < 40; ++i) {
            text += "<p>" + words + "</p>\n";
        }
        return text + "</body></html>";
    };
    const std::string meta = "<html><head><meta charset=\"utf-8\"></head>";
    const std::string equiv = "<html><head><meta http-equiv=\"Content-Type\" "
                              "content=\"text/html; charset=UTF-8\"></head>";
    const std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><html>";
    bookwriter::MobiBook mobi;
    mobi.text = page("<html><head></head>", cp1252);
    mobi.textEncoding = 65001;
    struct Row {
        const char* name;
        std::vector<uint8_t> book;
        std::string expected;  // the text as UTF-8, in Refined
        bool classicAsRefined; // Classic reads it the same
    };
    const std::vector<Row> rows = {
        {"meta charset", BookBuilder().compressed().text(page(meta, cp1252)).build(),
         page(meta, utf8), false},
        {"http-equiv", BookBuilder().text(page(equiv, cp1252)).build(), page(equiv, utf8), false},
        {"XML declaration", BookBuilder().compressed().text(page(xml, cp1252)).build(),
         page(xml, utf8), false},
        {"MOBI header", bookwriter::writePalmDatabase(bookwriter::mobiDatabase(mobi)),
         page("<html><head></head>", utf8), false},
        {"a true declaration", BookBuilder().compressed().text(page(meta, utf8)).build(),
         page(meta, utf8), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string book = folder.write(std::string(row.name) + ".pdb", row.book);
        const std::string refined =
            runCli({"text", "--utf8", "--typesetting", "refined", book}).out;
        EXPECT_EQ(refined.find("\xef\xbf\xbd"), std::string::npos);
        EXPECT_TRUE(refined == row.expected) << refined.substr(0, 200);
        const std::string classic =
            runCli({"text", "--utf8", "--typesetting", "classic", book}).out;
        EXPECT_EQ(classic == refined, row.classicAsRefined);
        if (!row.classicAsRefined) {
            EXPECT_NE(classic.find("\xef\xbf\xbd"), std::string::npos); // the fault Refined mends
        }
    }
}
