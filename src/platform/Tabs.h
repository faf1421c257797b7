#pragma once
// The tab row (TAdvTabSet) and the page area (TPageControl with TTabSheet).
// They are separate controls, as in the main window: the tab set's change event
// tells the program which sheet to show.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Controls.h"

class TAdvTabSet : public QWidget {
 public:
  explicit TAdvTabSet(QWidget *parent = nullptr);

  int TabCount() const { return static_cast<int>(tabs_.size()); }
  // Appends a tab; the selection does not change. Gives its index.
  int AddTab(const QString &caption);
  // Later tabs move down by one; the selected tab stays selected (TabIndex
  // follows it). Deleting the selected tab selects the tab that takes its place
  // (or the new last one, or -1 when none is left) without a change event.
  void DeleteTab(int index);
  void ClearTabs();
  QString TabCaption(int index) const;
  // A hidden tab keeps its index and caption. Hiding the selected tab selects
  // the next visible tab (else the previous one) through the change event.
  bool TabVisible(int index) const;
  void SetTabVisible(int index, bool visible);

  int TabIndex() const { return tabIndex_; }
  // Selects a tab, hidden ones included. The change event comes first, with the
  // new index; when it refuses, nothing changes. Selecting the selected tab or an
  // index out of range does nothing. When the handler deletes tabs before the
  // new one (a page limit), that tab is still the one selected, at its new
  // index. Gives whether the tab is selected now.
  bool SetTabIndex(int index);

  // Raised before the selection changes, by a click and by SetTabIndex alike.
  std::function<void(TAdvTabSet *sender, int newTab, bool &allowChange)> OnChange;

  // Look: background, the selected tab shaded from SelectedColor (top) to
  // SelectedColorTo (bottom), text colour.
  void SetColor(TColor color);
  void SetSelectedColors(TColor from, TColor to);
  void SetTextColor(TColor color);
  TFont Font() { return TFont(this); }

  // Where a tab is drawn (empty for a hidden tab or one scrolled out of view)
  // and which tab is at a point (-1 for none): what is clicked is what is drawn.
  // Tabs share a row too narrow for them down to a width that still shows
  // their caption's first word and some more; below that the row scrolls, with two buttons at
  // its right end, and the selected tab is brought into view whenever the
  // selection, the tabs or the row's width change.
  QRect TabRect(int index) const;
  int TabAt(const QPoint &point) const;
  // The caption as drawn, cut to its tab's width; empty for a hidden tab.
  QString ShownCaption(int index) const;
  // The scroll buttons (empty while every tab fits).
  QRect ScrollButtonRect(bool towardsEnd) const;
  // Scrolls the row by one tab towards its end or its start.
  void ScrollBy(bool towardsEnd);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  QSize sizeHint() const override;

 private:
  struct Tab {
    QString caption;
    bool visible = true;
    std::uint64_t id = 0;
  };
  struct RowLayout {
    std::vector<QRect> full;   // every tab's place, scrolled; null when hidden
    std::vector<QRect> shown;  // the same cut to the tab area
    std::vector<int> starts;   // each shown tab's start on the unscrolled strip
    QRect area;                // where tabs are drawn
    QRect back, forth;         // scroll buttons; null while everything fits
    int scroll = 0, maxScroll = 0;
  };
  RowLayout Layout() const;
  void KeepSelectedInView();
  std::vector<Tab> tabs_;
  int tabIndex_ = -1;
  int scroll_ = 0;  // pixels of the tab strip scrolled off at the left
  std::uint64_t nextId_ = 1;
  TColor selectedFrom_ = clWhite;
  TColor selectedTo_ = clSilver;
  TColor text_ = RGBColor(0x27, 0x27, 0x27);
};

class TPageControl;

// One page of the page area; a hosted form fills it (TForm::HostIn).
class TTabSheet : public QWidget, public TAlignHost {
 public:
  explicit TTabSheet(TPageControl *pageControl);
  TPageControl *PageControl() const { return pageControl_; }
  // Position among the page control's sheets, or -1.
  int PageIndex() const;

 private:
  TPageControl *pageControl_;
};

// Shows one of its sheets at a time. The bottom TabHeight pixels stand for the
// control's own tab strip: they are left free of sheets, so a tab set of that
// height laid over the bottom edge hides nothing of a page.
class TPageControl : public QWidget, public TAlignHost {
 public:
  explicit TPageControl(QWidget *parent = nullptr);
  ~TPageControl() override;

  // A new last sheet, owned by the page control; hidden until it is made active.
  TTabSheet *AddSheet();
  int PageCount() const { return static_cast<int>(sheets_.size()); }
  TTabSheet *Pages(int index) const;
  int IndexOf(const TTabSheet *sheet) const;
  // Frees the sheet and everything in it (the page hosted there). Later sheets
  // move down by one.
  void DeleteSheet(int index);

  int ActivePageIndex() const;
  TTabSheet *ActivePage() const { return active_; }
  void SetActivePageIndex(int index);
  void SetActivePage(TTabSheet *sheet);

  int TabHeight() const { return tabHeight_; }
  void SetTabHeight(int pixels);

 private:
  void Forget(TTabSheet *sheet);
  std::vector<TTabSheet *> sheets_;
  TTabSheet *active_ = nullptr;
  int tabHeight_ = 26;
};
