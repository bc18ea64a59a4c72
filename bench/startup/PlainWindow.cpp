// The yardstick of the start-up benchmark: a plain QMainWindow, shown at the
// size Qt gives it, and nothing else: no resize, no other library, so that
// what the program adds to a Qt window (its size, its libraries, its forms)
// counts against the program.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    return QApplication::exec();
}
