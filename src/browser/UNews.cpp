#include "UNews.h"

TFormNews::TFormNews(QWidget *owner) : TForm(owner) {
  setObjectName("FormNews");
  SetCaption("News");
}

void TFormNews::ShowNews() {}
