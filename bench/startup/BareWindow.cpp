// The yardstick of the start-up benchmark: an empty main window, built with
// the program's flags, shown as the program shows its own.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1280, 760);
    window.show();
    return QApplication::exec();
}
