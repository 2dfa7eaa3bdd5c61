#pragma once
// What the user typed to search for, kept as characters. The engine
// searches for bytes in the book's encoding (ReaderState::searchText); the
// shell makes those bytes again from the characters before every search,
// so that after a character-set choice, or in another book, the same
// characters are looked for, and the Search dialog shows them as typed.
// It also keeps the offer a search made when it found nothing up to the
// end (or the start): the next search of the same text that way goes on
// from the other end.

#include <QByteArray>
#include <QString>

namespace palmleaf {
struct ReaderState;
}

namespace palmleaf::app {

class SearchEntry {
  public:
    // Keeps text as what is searched for and sets the engine's search text
    // from it (see encode; an empty text clears it).
    bool enter(ReaderState& state, const QString& text);
    // Sets the engine's search text to the characters kept, in the book's
    // encoding now, cut at its capacity between two characters. False when
    // a character has no form in that encoding: then nothing can match.
    // With nothing typed, a search text the engine was given some other
    // way stays as it is.
    bool encode(ReaderState& state) const;
    // The characters kept; empty before anything was typed.
    const QString& text() const { return text_; }
    // What the Search dialog shows: the characters kept, or with nothing
    // typed the engine's search text as the book reads it.
    QString shown(const ReaderState& state) const;

    // The search of text found nothing up to the end (direction 1) or the
    // start (-1): the next one of the same text that way goes on from the
    // other end. An empty text withdraws the offer.
    void offerWrap(const QByteArray& text, int direction) {
        wrapText_ = text;
        wrapDirection_ = direction;
    }
    bool wrapOffered(const QByteArray& text, int direction) const {
        return !text.isEmpty() && text == wrapText_ && direction == wrapDirection_;
    }

  private:
    QString text_;
    QByteArray wrapText_;
    int wrapDirection_ = 0;
};

} // namespace palmleaf::app
