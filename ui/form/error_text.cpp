#include "ui/error_text.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "calc/errors.h"
#include "ui/text_convert.h"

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

QString TypeName(const std::exception& error) {
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), std::free);
  return QString::fromLatin1(status == 0 ? name.get() : typeid(error).name())
      .section(QStringLiteral("::"), -1);
}

ErrorDescription Described(const QString& class_name, const QString& message) {
  return {class_name, ErrorBoxText(ShortenForDisplay(message))};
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

ErrorDescription DescribeError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const calc::CalcError& e) {
    return Described(QString::fromLatin1(e.ClassName()), ToQString(e.Message()));
  } catch (const std::exception& e) {
    return Described(TypeName(e), QString::fromUtf8(e.what()));
  } catch (...) {
    return Described(QStringLiteral("Exception"), QStringLiteral("Unknown error"));
  }
}

}  // namespace ui
