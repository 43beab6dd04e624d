#include "ui/error_text.h"

namespace ui {

namespace {

constexpr qsizetype kHeadUnits = 400;
constexpr qsizetype kTailUnits = 100;
constexpr int kHeadLines = 8;
constexpr int kTailLines = 2;
// A message box breaks lines only at spaces; a longer run would be cut off at the box's edge.
constexpr qsizetype kLongestRun = 40;

// Where a piece of text ends after at most max_units code units and max_breaks line breaks,
// counted from start in direction step (+1 or -1); never splits a surrogate pair.
qsizetype PieceEnd(const QString& text, qsizetype start, int step, qsizetype max_units, int max_breaks) {
  qsizetype pos = start;
  int breaks = 0;
  for (qsizetype taken = 0; taken < max_units; ++taken) {
    const qsizetype next = step > 0 ? pos : pos - 1;
    if (next < 0 || next >= text.size()) break;
    if (text[next] == u'\n' && ++breaks > max_breaks) break;
    pos += step;
  }
  if (pos > 0 && pos < text.size() && text[pos].isLowSurrogate()) pos += step;
  return pos;
}

QString BreakLongRuns(const QString& text) {
  QString broken;
  broken.reserve(text.size() + text.size() / kLongestRun);
  qsizetype run = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (run >= kLongestRun && !text[i].isLowSurrogate()) {
      broken += u'\n';
      run = 0;
    }
    broken += text[i];
    run = text[i].isSpace() ? 0 : run + 1;
  }
  return broken;
}

}  // namespace

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
  return message;
}

QString ShortenForDisplay(const QString& message) {
  const qsizetype head_end = PieceEnd(message, 0, +1, kHeadUnits, kHeadLines);
  const qsizetype tail_start = PieceEnd(message, message.size(), -1, kTailUnits, kTailLines);
  if (head_end >= tail_start) return BreakLongRuns(message);
  return BreakLongRuns(message.left(head_end) + QChar(0x2026) + message.mid(tail_start));
}

}  // namespace ui
