#include <conio.h>
#include <dos.h>
#include <stdio.h>

int main(int argc, char* argv[], char* env[]) {
    (void)argc; (void)argv; (void)env;
    printf("\033[s");
    gotoxy(3, 2);
    cprintf("%s", "hello");
    getch();
    return 0;
}
