// qt-host [FOLDER]: the Mosaro control inside a Qt 5 window. A tool bar switches the control's display
// mode through automation and holds a text field of Qt's own; the status bar's label follows the
// selection (the host's SelectionChanged). Qt's loop drives the platform (PlatformLoop); the control's
// window lives inside a native Qt widget's X window and follows its size.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "embedded_view.h"
#include "layout_file.h"
#include "picture_host.h"
#include "platform_loop.h"

namespace {

// Qt decodes the picture at the size that fits the box (JPEG scales while decoding).
std::optional<examples::Thumbnail> Decode(const std::string& path, int box_width, int box_height) {
  QImageReader reader(QString::fromStdString(path));
  reader.setAutoTransform(true);
  const QSize full = reader.size();
  if (!full.isValid()) return std::nullopt;
  reader.setScaledSize(full.scaled(box_width, box_height, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return std::nullopt;
  examples::Thumbnail t{image.width(), image.height(), full.width(), full.height(), {}};
  t.pixels.reserve(static_cast<std::size_t>(t.width) * t.height);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    t.pixels.insert(t.pixels.end(), row, row + image.width());
  }
  return t;
}

// The X window that holds the control's window: a native widget of its own.
class ControlArea : public QWidget {
 public:
  explicit ControlArea(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setMinimumSize(160, 120);
  }
};

// A press on any of Qt's own widgets gives the keyboard back to Qt's window (a click in the control
// takes it: that press goes to the control's window, never to Qt).
class FocusReturn : public QObject {
 public:
  FocusReturn(QWidget* window, PlatformLoop& loop) : m_window(window), m_loop(loop) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress)
      if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == m_window) {
        SetForeignFocus(m_window->winId());
        m_loop.schedule();
      }
    return false;
  }

 private:
  QWidget* m_window;
  PlatformLoop& m_loop;
};

// Where a widget is in the window's client area.
QRect InWindow(const QWidget* widget, const QWidget* window) {
  return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

}  // namespace

int main(int argc, char** argv) {
  // The control's window is an X window inside Qt's: Qt must run on X11 as well.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  const std::string folder = argc > 1 ? argv[1] : ".";

  QMainWindow window;
  window.setWindowTitle(QString::fromStdString("Mosaro Qt host - " + folder));
  auto* area = new ControlArea(&window);
  window.setCentralWidget(area);
  QToolBar* tools = window.addToolBar("Display");
  tools->setMovable(false);
  auto* modes = new QActionGroup(&window);
  for (int mode = 0; mode < 5; ++mode) {
    QAction* action = tools->addAction(QString("Mode %1").arg(mode));
    action->setCheckable(true);
    action->setChecked(mode == 1);
    action->setData(mode);
    modes->addAction(action);
  }
  tools->addSeparator();
  auto* field = new QLineEdit(&window);
  field->setPlaceholderText("Note");
  field->setFixedWidth(200);
  tools->addWidget(field);
  auto* status = new QLabel("Nothing selected", &window);
  window.statusBar()->addWidget(status, 1);
  window.resize(900, 600);
  window.show();

  platform::ComPtr<examples::PictureHost> pictures =
      platform::ComObject<host::ThumbHostInterface>::Create<examples::PictureHost>(folder, Decode);
  auto created = examples::EmbeddedView::create(area->winId(), *pictures.Get());
  if (!created) {
    std::fprintf(stderr, "qt-host: %s\n", created.error().message.c_str());
    return 1;
  }
  std::unique_ptr<examples::EmbeddedView> view = std::move(*created);
  int mode = 1;

  examples::LayoutFile layout;
  auto report = [&] {
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const RECT c = view->control_screen_rect();
    layout.element("control", c.left - origin.x(), c.top - origin.y(), c.right - c.left, c.bottom - c.top);
    const QRect s = InWindow(status, &window), f = InWindow(field, &window);
    layout.element("status", s.x(), s.y(), s.width(), s.height());
    layout.element("edit", f.x(), f.y(), f.width(), f.height());
    for (QAction* action : modes->actions())
      if (QWidget* button = tools->widgetForAction(action)) {
        const QRect b = InWindow(button, &window);
        layout.element("mode-" + std::to_string(action->data().toInt()), b.x(), b.y(), b.width(), b.height());
      }
    layout.text("status", status->text().toStdString());
    layout.text("edit", field->text().toStdString());
    layout.state(view->control().GetCount(), view->control().GetSelCount(), mode, false);
    layout.flush();
  };
  PlatformLoop loop(report);

  pictures->on_selection_changed = [&] {
    const auto names = pictures->selected_names();
    QString text = names.empty() ? QString("Nothing selected") : QString("%1 selected:").arg(names.size());
    for (const std::string& name : names) text += " " + QString::fromStdString(name);
    status->setText(text);
  };
  QObject::connect(modes, &QActionGroup::triggered, &window, [&](QAction* action) {
    mode = action->data().toInt();
    view->control().SetDispMode(mode);
    loop.schedule();
  });
  QObject::connect(field, &QLineEdit::textChanged, &window, [&] { report(); });
  FocusReturn focus_return(&window, loop);
  app.installEventFilter(&focus_return);

  const int code = app.exec();
  app.removeEventFilter(&focus_return);
  view.reset();  // the control goes before the host it uses
  return code;
}
