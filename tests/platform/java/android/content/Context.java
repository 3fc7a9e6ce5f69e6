package android.content;

// Stands in for Android's Context so the test activity can have the phone's signatures
// ("()Landroid/content/Context;"); the game only holds the object.
public class Context {
    public final String name;

    public Context(String name) { this.name = name; }
}
