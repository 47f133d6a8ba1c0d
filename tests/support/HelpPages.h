#pragma once

#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QWidget>

#include <functional>

// What a help page names and what its window shows, to hold the two together:
// a page names a control by its caption in bold, written as the window writes it.
namespace help_pages {

inline QString plain(const QString& text) {
  const QString shown = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
  return shown.simplified();
}

// A caption as a control's name: what follows its colon (a frame's count or
// state, "Sub-band Definition: 128 sub-bands", "DXCC: Japan") and a count in
// brackets ("By DX Band (12)") are no part of it.
inline QString Name(const QString& caption) {
  static const QRegularExpression trailer(QStringLiteral("(:.*| \\(\\d+\\))$"));
  return plain(caption).remove(trailer).trimmed();
}

// A button's or frame's caption as shown: the mnemonic's "&" left out, "&&" shown as "&".
inline QString Shown(QString caption) {
  caption.replace(QRegularExpression(QStringLiteral("&(?!&)")), QString());
  return caption;
}

// The captions a window shows: its buttons, check boxes and options, frames,
// tabs and labels that are shown with it, as names. A control for which
// `isValue` holds shows data (a count, a time, a macro's title) rather than a
// caption, as do texts without a letter or a sign.
inline QStringList Captions(QWidget* root, const std::function<bool(const QWidget*)>& isValue = {}) {
  QStringList captions;
  const auto add = [&captions](const QString& text) {
    const QString name = Name(text);
    static const QRegularExpression caption(QStringLiteral("[A-Za-z<>]"));
    if (name.contains(caption) && !captions.contains(name)) captions << name;
  };
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || (isValue && isValue(w))) continue;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      add(Shown(b->text()));
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      add(Shown(g->title()));
    } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < t->count(); ++i) add(Shown(t->tabText(i)));
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      add(l->text());
    }
  }
  return captions;
}

// The names a page gives: its bold texts and its headings, as the reader sees
// them; a numbered range, "<b>SQL 1</b> to <b>SQL 8</b>", names each number
// between its ends as well.
inline QSet<QString> Named(const QString& pageFile) {
  QFile f(pageFile);
  QSet<QString> named;
  if (!f.open(QIODevice::ReadOnly)) return named;
  const QString html = QString::fromUtf8(f.readAll());
  static const QRegularExpression marked(QStringLiteral("<(b|h2)>(.*?)</\\1>"), QRegularExpression::DotMatchesEverythingOption);
  for (auto it = marked.globalMatch(html); it.hasNext();)
    named.insert(Name(QTextDocumentFragment::fromHtml(it.next().captured(2)).toPlainText()));
  static const QRegularExpression range(QStringLiteral("<b>([^<]*?) (\\d+)</b> to <b>\\1 (\\d+)</b>"));
  for (auto it = range.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    for (int n = m.captured(2).toInt() + 1; n < m.captured(3).toInt(); ++n)
      named.insert(Name(QTextDocumentFragment::fromHtml(m.captured(1)).toPlainText() + QLatin1Char(' ') + QString::number(n)));
  }
  return named;
}

// The captions of the window its page does not name.
inline QStringList Unnamed(const QStringList& captions, const QString& pageFile) {
  const QSet<QString> named = Named(pageFile);
  QStringList missing;
  for (const QString& c : captions)
    if (!named.contains(c)) missing << c;
  return missing;
}

}  // namespace help_pages
