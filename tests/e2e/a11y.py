#!/usr/bin/python3
"""Reads the clock's accessibility tree on the AT-SPI bus, as a screen reader does.

    a11y.py tree             every object of the program: depth|role|name|description|states|actions
    a11y.py events SECONDS   the name, text and focus events the program sends meanwhile
"""
import sys

import pyatspi


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == 'pendrel':
            return app
    return None


def actions(obj):
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def line(obj, depth):
    states = sorted(pyatspi.stateToString(s) for s in obj.getState().getStates())
    relations = [f'{pyatspi.relationToString(r.getRelationType())}:{r.getTarget(0).name}'
                 for r in obj.getRelationSet() if r.getNTargets() > 0]
    fields = [str(depth), obj.getRoleName(), obj.name, obj.description.replace('\n', ' / '),
              ','.join(states), ','.join(actions(obj)), ','.join(relations)]
    return '|'.join(fields)


def walk(obj, depth=0):
    print(line(obj, depth))
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1)


def events(seconds):
    from gi.repository import GLib

    def heard(event):
        try:
            app = event.source.getApplication()
            if app is None or app.name != 'pendrel':
                return
            print(f'{event.type}|{event.source.getRoleName()}|{event.source.name}', flush=True)
        except Exception:  # an object gone meanwhile
            pass
    kinds = ['object:property-change:accessible-name', 'object:property-change:accessible-value',
             'object:property-change:accessible-description', 'object:text-changed',
             'object:state-changed:focused', 'focus:']
    pyatspi.Registry.registerEventListener(heard, *kinds)
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()


if __name__ == '__main__':
    if sys.argv[1] == 'tree':
        app = program()
        if app is None:
            sys.exit('no program named pendrel on the bus')
        walk(app)
    elif sys.argv[1] == 'events':
        events(float(sys.argv[2]))
