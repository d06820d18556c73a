// Only there to carry the precompiled headers the widget tests share.
int main()
{
    return 0;
}
