// A program made of one static library linked whole: it is built, never run.
int main() {
    return 0;
}
