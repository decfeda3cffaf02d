// The reference for the menu's start-up time: an empty Qt Widgets window of
// the menu's size, shown as soon as the application exists.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(599, 399);
    window.show();
    return app.exec();
}
