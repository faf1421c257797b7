#pragma once
// Layout and look shared by every control: the Align and Anchors rules of the
// original forms, fonts in pixel heights, background colours and cursors.
//
// Align rules (applied whenever the parent or an aligned child changes size or
// visibility, and at once by the Set* helpers below, even while hidden):
// - alTop children stack from the top of the parent's client area, in the order
//   their Align was set; each keeps its height and takes the full width left.
// - alBottom children stack from the bottom up, in the order their Align was set
//   (the first one set lies lowest); each keeps its height.
// - alLeft / alRight children then take the height left between them, stacking
//   from the left / right edge in the order set; each keeps its width.
// - alClient children take whatever rectangle remains.
// - hidden children take no room. alNone children stay where they are, moved or
//   stretched only by their Anchors when the parent's size changes.
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "Graphics.h"

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
inline constexpr TAnchors kDefaultAnchors = akLeft | akTop;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

enum TCursor { crDefault, crArrow, crHandPoint, crHourGlass, crIBeam };

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

// ---- Align and Anchors ---------------------------------------------------------

void SetAlign(QWidget *control, TAlign align);
TAlign GetAlign(const QWidget *control);
// Anchors of an alNone control: with akRight the control keeps its distance to the
// parent's right edge (and stretches when akLeft is set too); likewise akBottom.
void SetAnchors(QWidget *control, TAnchors anchors);
TAnchors GetAnchors(const QWidget *control);
// Lays out the aligned children of parent now (and, below them, their children).
void RealignControls(QWidget *parent);

// Geometry and visibility as the forms set them: the parent's alignment runs again
// at once, so sizes are right before the window is ever shown.
void SetBounds(QWidget *control, int left, int top, int width, int height);
void SetLeft(QWidget *control, int left);
void SetTop(QWidget *control, int top);
void SetWidth(QWidget *control, int width);
void SetHeight(QWidget *control, int height);
void SetVisible(QWidget *control, bool visible);
// Size of the area children are laid out in (the client area).
int ClientWidth(const QWidget *control);
int ClientHeight(const QWidget *control);

// Controls whose size changes run a resize event (after their children were laid
// out, as the original does). The align engine calls it once per size change.
class TAlignHost {
 public:
  virtual ~TAlignHost() = default;
  std::function<void()> OnResize;

 protected:
  // After every layout of the children, size change or not (scroll boxes fit
  // their content here).
  virtual void ChildrenAligned() {}
  friend class AlignEngineAccess;
};

// ---- look ----------------------------------------------------------------------

// The font of one control, read and written in the original's terms. Height is
// the character height in pixels.
class TFont {
 public:
  explicit TFont(QWidget *control) : control_(control) {}
  QString Name() const;
  void SetName(const QString &name);
  int Height() const;
  void SetHeight(int pixels);
  TFontStyles Style() const;
  void SetStyle(TFontStyles style);
  TColor Color() const;
  void SetColor(TColor color);

 private:
  QWidget *control_;
};

// Background colour; the control paints its background from then on.
void SetColor(QWidget *control, TColor color);
TColor GetColor(const QWidget *control);
void SetCursor(QWidget *control, TCursor cursor);

// Controls default to visible, as in the original: one created inside a parent
// that is already shown is shown as well.
void ShowIfParentShown(QWidget *control);
