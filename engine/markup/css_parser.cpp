#include "markup/css_parser.hpp"

#include "markup/css_selector.hpp"
#include "markup/css_tokenizer.hpp"
#include "markup/css_values.hpp"

namespace palmleaf {

namespace {

// Value tokens kept for one declaration; a longer value is not one the
// reader uses.
constexpr int valueTokenCapacity = 32;

// The brackets open around the current token. Past the kept depth only a
// count is held, and any closing bracket closes one of those.
class Nesting {
  public:
    int depth() const { return closers_.count() + overflow_; }

    // Follows one token; its own bracket counts inside.
    void follow(const CssToken& token) {
        CssTokenType closer = CssTokenType::End;
        switch (token.type) {
        case CssTokenType::Function:
        case CssTokenType::OpenParen:
            closer = CssTokenType::CloseParen;
            break;
        case CssTokenType::OpenSquare:
            closer = CssTokenType::CloseSquare;
            break;
        case CssTokenType::OpenCurly:
            closer = CssTokenType::CloseCurly;
            break;
        case CssTokenType::CloseParen:
        case CssTokenType::CloseSquare:
        case CssTokenType::CloseCurly:
            if (overflow_ > 0) {
                --overflow_;
            } else if (!closers_.empty() && closers_[closers_.count() - 1] == token.type) {
                closers_.erase(closers_.count() - 1);
            }
            return;
        default:
            return;
        }
        if (!closers_.push(closer)) {
            ++overflow_;
        }
    }

  private:
    FixedList<CssTokenType, 64> closers_;
    int overflow_ = 0;
};

bool isDelim(const CssToken& token, char c) {
    return token.type == CssTokenType::Delim && token.text.size() == 1 && token.text[0] == c;
}

// Steps over the rest of a construct that ends at a ";" or a "}" outside
// any bracket it opened, or after a {} block when blockEnds; `first`, when
// given, is its token already read. True when it ended at a "}" that
// closes the enclosing block.
bool skipTo(CssTokenizer& tokens, bool blockEnds, const CssToken* first = nullptr) {
    Nesting nesting;
    for (;;) {
        const CssToken token = first ? *first : tokens.next();
        first = nullptr;
        if (token.type == CssTokenType::End) {
            return false;
        }
        if (nesting.depth() == 0) {
            if (token.type == CssTokenType::Semicolon) {
                return false;
            }
            if (token.type == CssTokenType::CloseCurly) {
                return true;
            }
        }
        nesting.follow(token);
        if (blockEnds && token.type == CssTokenType::CloseCurly && nesting.depth() == 0) {
            return false;
        }
    }
}

// Steps over a {} block whose "{" has been read.
void skipBlock(CssTokenizer& tokens) {
    Nesting nesting;
    for (;;) {
        const CssToken token = tokens.next();
        if (token.type == CssTokenType::End ||
            (token.type == CssTokenType::CloseCurly && nesting.depth() == 0)) {
            return;
        }
        nesting.follow(token);
    }
}

struct DeclarationValue {
    FixedList<CssToken, valueTokenCapacity> tokens;
    bool overflow = false;
};

// Reads a value after its ":", up to its ";" or the "}" that ends the
// block (true then) or the end of the text.
bool readValue(CssTokenizer& tokens, DeclarationValue& value) {
    Nesting nesting;
    for (;;) {
        const CssToken token = tokens.next();
        if (token.type == CssTokenType::End) {
            return false;
        }
        if (nesting.depth() == 0) {
            if (token.type == CssTokenType::Semicolon) {
                return false;
            }
            if (token.type == CssTokenType::CloseCurly) {
                return true;
            }
        }
        nesting.follow(token);
        if (token.type != CssTokenType::Whitespace && !value.tokens.push(token)) {
            value.overflow = true;
        }
    }
}

// Stores one read declaration, whole or not at all. False when it did not fit.
template <typename Declarations, typename Text>
bool store(const CssParsedDeclaration& parsed, bool important, Declarations& declarations,
           Text& text) {
    if (!declarations.hasRoom(parsed.longhands.count())) {
        return false;
    }
    CssTextRef family;
    if (!parsed.family.empty() && !text.store(parsed.family.view(), family)) {
        return false;
    }
    for (CssDeclaration declaration : parsed.longhands) {
        declaration.important = important;
        if (declaration.value.kind == CssValueKind::Family) {
            declaration.value.family = family;
        }
        (void)declarations.push(declaration);
    }
    return true;
}

// The declarations of a block whose "{" has been read, to its "}" (or, for
// a style attribute, to the end of the text). False when one did not fit.
template <typename Declarations, typename Text>
bool readDeclarations(CssTokenizer& tokens, Declarations& declarations, Text& text) {
    bool fits = true;
    for (;;) {
        const CssToken token = tokens.next();
        switch (token.type) {
        case CssTokenType::End:
        case CssTokenType::CloseCurly:
            return fits;
        case CssTokenType::Whitespace:
        case CssTokenType::Semicolon:
            continue;
        case CssTokenType::AtKeyword:
            if (skipTo(tokens, true)) {
                return fits;
            }
            continue;
        case CssTokenType::Ident:
            break;
        default:
            if (skipTo(tokens, false, &token)) {
                return fits;
            }
            continue;
        }
        const FixedText<cssTokenTextLimit> name = token.text;
        CssToken next = tokens.next();
        while (next.type == CssTokenType::Whitespace) {
            next = tokens.next();
        }
        if (next.type == CssTokenType::End || next.type == CssTokenType::CloseCurly) {
            return fits;
        }
        if (next.type != CssTokenType::Colon) {
            if (skipTo(tokens, false, &next)) {
                return fits;
            }
            continue;
        }
        DeclarationValue value;
        const bool blockEnded = readValue(tokens, value);
        int count = value.tokens.count();
        bool important = false;
        if (count >= 2 && isDelim(value.tokens[count - 2], '!') &&
            value.tokens[count - 1].type == CssTokenType::Ident &&
            cssNameEquals(value.tokens[count - 1].text.view(), "important")) {
            important = true;
            count -= 2;
        }
        CssParsedDeclaration parsed;
        if (!value.overflow &&
            readCssDeclaration(name.view(), value.tokens.begin(), count, parsed) &&
            !store(parsed, important, declarations, text)) {
            fits = false;
        }
        if (blockEnded) {
            return fits;
        }
    }
}

void readQualifiedRule(CssTokenizer& tokens, const CssToken& first, CssOrigin origin,
                       CssStyleSheet& sheet) {
    CssSelectorReader selectors(sheet);
    Nesting nesting;
    CssToken token = first;
    for (;;) {
        if (token.type == CssTokenType::End) {
            selectors.abandon(); // a prelude with no block is no rule
            return;
        }
        if (token.type == CssTokenType::OpenCurly && nesting.depth() == 0) {
            break;
        }
        nesting.follow(token);
        selectors.take(token);
        token = tokens.next();
    }
    if (!selectors.finish()) {
        skipBlock(tokens);
        return;
    }
    const int declarationMark = sheet.declarations.count();
    const int textMark = sheet.text.count();
    CssBlock block;
    block.firstDeclaration = static_cast<uint32_t>(declarationMark);
    block.origin = origin;
    const bool fits = readDeclarations(tokens, sheet.declarations, sheet.text);
    block.declarationCount = static_cast<uint32_t>(sheet.declarations.count() - declarationMark);
    if (!fits || !sheet.blocks.push(block)) {
        sheet.declarations.truncate(declarationMark);
        sheet.text.truncate(textMark);
        selectors.abandon();
        sheet.truncated = true;
    }
}

// The family of an @font-face rule: a string, or names joined by blanks.
bool fontFaceFamily(const DeclarationValue& value, FixedText<63>& family) {
    family.clear();
    for (const CssToken& token : value.tokens) {
        if (token.type == CssTokenType::String && family.empty() && value.tokens.count() == 1) {
            family = token.text.view();
        } else if (token.type == CssTokenType::Ident) {
            if (!family.empty()) {
                family.push(' ');
            }
            family.append(token.text.view());
        } else {
            return false;
        }
    }
    return !family.empty();
}

// The address of a src value's first url(): a url token, or url() with a string.
bool fontFaceSource(const DeclarationValue& value, FixedText<cssTokenTextLimit>& source) {
    const int count = value.tokens.count();
    for (int i = 0; i < count; ++i) {
        const CssToken& token = value.tokens[i];
        if (token.type == CssTokenType::Url) {
            source = token.text.view();
            return !source.empty();
        }
        if (token.type == CssTokenType::Function && cssNameEquals(token.text.view(), "url") &&
            i + 1 < count && value.tokens[i + 1].type == CssTokenType::String) {
            source = value.tokens[i + 1].text.view();
            return !source.empty();
        }
    }
    return false;
}

// The block of an @font-face rule, its "{" read: the face is stored when it
// names both a family and a source.
void readFontFace(CssTokenizer& tokens, CssStyleSheet& sheet) {
    FixedText<63> family;
    FixedText<cssTokenTextLimit> source;
    CssFontFace face;
    for (;;) {
        CssToken token = tokens.next();
        if (token.type == CssTokenType::End || token.type == CssTokenType::CloseCurly) {
            break;
        }
        if (token.type == CssTokenType::Whitespace || token.type == CssTokenType::Semicolon) {
            continue;
        }
        if (token.type != CssTokenType::Ident) {
            if (skipTo(tokens, false, &token)) {
                break;
            }
            continue;
        }
        const FixedText<cssTokenTextLimit> name = token.text;
        CssToken next = tokens.next();
        while (next.type == CssTokenType::Whitespace) {
            next = tokens.next();
        }
        if (next.type == CssTokenType::End || next.type == CssTokenType::CloseCurly) {
            break;
        }
        if (next.type != CssTokenType::Colon) {
            if (skipTo(tokens, false, &next)) {
                break;
            }
            continue;
        }
        DeclarationValue value;
        const bool blockEnded = readValue(tokens, value);
        const CssToken* first = value.tokens.count() == 1 ? &value.tokens[0] : nullptr;
        if (value.overflow) {
            // Not a value the face can use.
        } else if (cssNameEquals(name.view(), "font-family")) {
            FixedText<63> read;
            if (fontFaceFamily(value, read)) {
                family = read;
            }
        } else if (cssNameEquals(name.view(), "src")) {
            FixedText<cssTokenTextLimit> read;
            if (fontFaceSource(value, read)) {
                source = read;
            }
        } else if (cssNameEquals(name.view(), "font-weight") && first) {
            face.bold = (first->type == CssTokenType::Ident &&
                         (cssNameEquals(first->text.view(), "bold") ||
                          cssNameEquals(first->text.view(), "bolder"))) ||
                        (first->type == CssTokenType::Number && first->number >= 600);
        } else if (cssNameEquals(name.view(), "font-style") && first) {
            face.italic = first->type == CssTokenType::Ident &&
                          (cssNameEquals(first->text.view(), "italic") ||
                           cssNameEquals(first->text.view(), "oblique"));
        }
        if (blockEnded) {
            break;
        }
    }
    if (family.empty() || source.empty()) {
        return;
    }
    const int textMark = sheet.text.count();
    if (!sheet.fontFaces.hasRoom(1) || !sheet.text.store(family.view(), face.family) ||
        !sheet.text.store(source.view(), face.source)) {
        sheet.text.truncate(textMark);
        sheet.truncated = true;
        return;
    }
    (void)sheet.fontFaces.push(face);
}

// An at-rule, its keyword read.
void readAtRule(CssTokenizer& tokens, const CssToken& keyword, CssStyleSheet& sheet) {
    if (!cssNameEquals(keyword.text.view(), "font-face")) {
        (void)skipTo(tokens, true);
        return;
    }
    // Its prelude is empty; anything else in it makes it no rule.
    for (;;) {
        CssToken token = tokens.next();
        if (token.type == CssTokenType::Whitespace) {
            continue;
        }
        if (token.type == CssTokenType::OpenCurly) {
            readFontFace(tokens, sheet);
        } else if (token.type != CssTokenType::End && token.type != CssTokenType::Semicolon) {
            (void)skipTo(tokens, true, &token);
        }
        return;
    }
}

} // namespace

void parseCssStyleSheet(std::string_view text, CssOrigin origin, CssStyleSheet& sheet) {
    CssTokenizer tokens(text);
    for (;;) {
        const CssToken token = tokens.next();
        switch (token.type) {
        case CssTokenType::End:
            return;
        case CssTokenType::Whitespace:
        case CssTokenType::Cdo:
        case CssTokenType::Cdc:
            continue;
        case CssTokenType::AtKeyword:
            readAtRule(tokens, token, sheet);
            continue;
        default:
            readQualifiedRule(tokens, token, origin, sheet);
            continue;
        }
    }
}

void parseCssStyleAttribute(std::string_view text, CssInlineStyle& style) {
    CssTokenizer tokens(text);
    // A "}" in an attribute ends nothing; the declarations go on after it.
    for (;;) {
        if (!readDeclarations(tokens, style.declarations, style.text)) {
            style.truncated = true;
        }
        if (tokens.offset() >= text.size()) {
            return;
        }
    }
}

} // namespace palmleaf
