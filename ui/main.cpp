#include "ui/application.h"

int main(int argc, char** argv) { return chicago::RunApplication(argc, argv); }
