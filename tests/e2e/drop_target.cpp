// A window for desktop tests that accepts dropped files with the copy action and appends
// one line per dropped URI to the file named by its argument: the URI, then "exists" or
// "missing" for the local file as it was when the drop was read. On its standard output it
// writes "drag-move" for each position of a drag over it and "drag-leave" when a drag
// leaves it, so that a test can wait for them.
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class TDropTarget : public QWidget {
 public:
  explicit TDropTarget(QString record) : record_(std::move(record)) {
    setAcceptDrops(true);
    setWindowTitle(QStringLiteral("Drop target"));
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (e->mimeData()->hasFormat(QStringLiteral("text/uri-list"))) {
      e->setDropAction(Qt::CopyAction);
      e->accept();
    }
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    e->setDropAction(Qt::CopyAction);
    e->accept();
    Note("drag-move");
  }
  void dragLeaveEvent(QDragLeaveEvent*) override { Note("drag-leave"); }
  void dropEvent(QDropEvent* e) override {
    QFile out(record_);
    if (!out.open(QIODevice::Append)) return;
    for (const QUrl& url : e->mimeData()->urls()) {
      const bool exists = QFileInfo(url.toLocalFile()).isFile();
      out.write(url.toEncoded() + (exists ? " exists\n" : " missing\n"));
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
  }

 private:
  static void Note(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
  }
  QString record_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  TDropTarget target(QString::fromLocal8Bit(argv[1]));
  target.setGeometry(600, 100, 300, 300);
  target.show();
  return app.exec();
}
